#!/usr/bin/env python3
"""Reads every page image (or PDF) of a folder with zokocr on a Dask cluster
and prints one JSON line per file, in file-name order:

    {"file": "scans/p001.png", "pages": 1, "text": "..."}

    python3 examples/dask_batch.py scans/                 # a local cluster
    python3 examples/dask_batch.py --workers 8 scans/
    python3 examples/dask_batch.py --scheduler tcp://head:8786 scans/

The engine is one per process, so each Dask worker process starts its own
zokocr Engine when it joins (a WorkerPlugin) and runs one task at a time;
Dask spreads the files over the workers and gathers the results in the
order the files were given. Without --scheduler, a LocalCluster of worker
processes runs on this machine. With --scheduler, the same code runs on a
cluster of many machines (dask-scheduler on one, dask-worker on each,
started with ``--nthreads 1``): every worker needs the zokocr package and
libzokocr installed, and the files at the same path (a shared folder).
"""
from __future__ import annotations

import argparse
import json
import os
import sys
from typing import Optional

from dask.distributed import Client, LocalCluster, WorkerPlugin, get_worker

PAGE_SUFFIXES = (".png", ".tif", ".tiff", ".bmp", ".jpg", ".jpeg", ".pdf")


class ZokocrEngine(WorkerPlugin):
    """Starts one zokocr Engine in each worker process, and stops it."""

    name = "zokocr-engine"

    def __init__(self, dict_dir: Optional[str] = None, engine_dir: Optional[str] = None):
        self.dict_dir = dict_dir
        self.engine_dir = engine_dir

    def setup(self, worker) -> None:
        import zokocr

        worker.zokocr_engine = zokocr.Engine(self.dict_dir, self.engine_dir)

    def teardown(self, worker) -> None:
        engine = getattr(worker, "zokocr_engine", None)
        if engine is not None:
            engine.close()


def read_file(path: str, options: dict) -> dict:
    """Runs on a worker: the file's text through the worker's engine. A file
    that cannot be read gives its error instead of failing the batch."""
    import zokocr

    engine = get_worker().zokocr_engine
    try:
        document = engine.read(path, **options)
    except zokocr.ZokocrError as error:
        return {"file": path, "error": str(error), "status": error.status}
    with document:
        return {"file": path, "pages": len(document), "text": document.text}


def page_files(folder: str) -> list[str]:
    """The page files of a folder, in file-name order."""
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith(PAGE_SUFFIXES))
    return [os.path.join(folder, n) for n in names]


def read_folder(client: Client, files: list[str], options: Optional[dict] = None) -> list[dict]:
    """Reads the files on the client's cluster; the results in file order."""
    futures = client.map(read_file, files, options=options or {}, pure=False)
    return client.gather(futures)


def main(argv: Optional[list[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler (default: a local cluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster")
    parser.add_argument("--direction", default="auto", choices=("auto", "horizontal", "vertical"))
    parser.add_argument("--dict-dir")
    parser.add_argument("--engine-dir")
    args = parser.parse_args(argv)

    files = page_files(args.folder)
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    with client:
        client.register_worker_plugin(ZokocrEngine(args.dict_dir, args.engine_dir))
        results = read_folder(client, files, {"direction": args.direction})
    failed = 0
    for result in results:
        print(json.dumps(result, ensure_ascii=False))
        failed += "error" in result
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
