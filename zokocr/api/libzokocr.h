/* zokocr/libzokocr.h: the reading of the zokocr program as a small C
 * library, libzokocr.so.1, for hosts that want its results rather than its
 * front end's records (the Python package zokocr calls it through ctypes).
 * A document is read from a file, from the bytes of a file in memory or
 * from a grey or RGB pixel buffer, exactly as the program reads its input
 * (every kind of file it reads, its page preparation, its options), and
 * each page, or the whole document, is handed out in any of the program's
 * text formats, made by the program's own writers: the bytes are those of
 * `zokocr --format F`.
 *
 * The engine is one per process: zokocr_start is refused while it runs.
 * Calls are serialised by one lock, so any thread may call; use processes
 * to read in parallel. Every call returns a status (ZOKOCR_OK or one of
 * ZOKOCR_E_*); after a failure, zokocr_last_message says why and
 * zokocr_last_engine_status gives the engine's or front end's own status
 * where one was reported (ZOKOCR_ENGINE_CRASH: the front end's guard caught
 * a crash in the engine). Strings are UTF-8. Includes only standard
 * headers; compiles as C11 and as C++. */
#ifndef ZOKOCR_LIBZOKOCR_H
#define ZOKOCR_LIBZOKOCR_H

#include <stddef.h>

#if defined(__GNUC__)
#define ZOKOCR_LIB_API __attribute__((visibility("default")))
#else
#define ZOKOCR_LIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface's version: the soname is libzokocr.so.ZOKOCR_LIB_VERSION. */
#define ZOKOCR_LIB_VERSION 1

/* Statuses. */
#define ZOKOCR_OK 0
#define ZOKOCR_E_ARGUMENT 1 /* a null, empty or out-of-range argument */
#define ZOKOCR_E_STATE 2    /* the engine is already started, or not started */
#define ZOKOCR_E_READ 3     /* the document cannot be read: no such file, damaged, not a kind read */
#define ZOKOCR_E_ENGINE 4   /* the engine cannot start, or layout or an area failed */
#define ZOKOCR_E_CRASH 5    /* the front end's guard caught a crash in the engine */
#define ZOKOCR_E_OUTPUT 6   /* the output cannot be made */
#define ZOKOCR_E_MEMORY 7   /* out of memory */

/* The front end's status of a caught crash (its ZOK_CRASH). */
#define ZOKOCR_ENGINE_CRASH 0x7FFFFFFF

/* Writing direction of text areas. */
#define ZOKOCR_DIRECTION_AUTO 0 /* from the layout's region kinds */
#define ZOKOCR_DIRECTION_HORIZONTAL 1
#define ZOKOCR_DIRECTION_VERTICAL 2

/* How a document is read: the program's --horizontal/--vertical, --no-deskew,
 * --no-clean, --orient and --dpi. */
typedef struct zokocr_read_options {
    int direction; /* ZOKOCR_DIRECTION_* */
    int deskew;    /* non-zero: straighten a skewed page before layout */
    int clean;     /* non-zero: remove specks and dark edge bands before layout */
    int orient;    /* non-zero: turn each page upright before reading it */
    int dpi;       /* read every page at this resolution, whatever the file says; 0: the
                      file's, estimated from the text when it gives none or less than 100 */
} zokocr_read_options;

/* A document read: its pages' records, kept until zokocr_document_free. */
typedef struct zokocr_document zokocr_document;

/* The defaults: direction auto, deskew and clean on, orient off, dpi 0. */
ZOKOCR_LIB_API void zokocr_default_options(zokocr_read_options* options);

/* Starts the engine with the dictionaries of dict_dir and the engine
 * library of engine_dir (NULL or "" for either: the product's own).
 * ZOKOCR_E_STATE while it is started; after zokocr_stop it may start again. */
ZOKOCR_LIB_API int zokocr_start(const char* dict_dir, const char* engine_dir);
/* Stops the engine; ZOKOCR_E_STATE when it is not started. Documents read
 * stay valid. */
ZOKOCR_LIB_API int zokocr_stop(void);

/* Reads every page of the file at `path`. options NULL: the defaults. */
ZOKOCR_LIB_API int zokocr_read_file(const char* path, const zokocr_read_options* options, zokocr_document** out);
/* Reads every page of a file's `size` bytes (any kind read from a path). */
ZOKOCR_LIB_API int zokocr_read_memory(const void* data, size_t size, const zokocr_read_options* options,
                                      zokocr_document** out);
/* Reads one page of pixels: `channels` 1 (grey, one byte a pixel, 0 black)
 * or 3 (RGB, three bytes a pixel), rows top first, `stride` bytes from one
 * row's start to the next (at least width x channels), at `dpi` dots per
 * inch (required: a buffer has no resolution; the options' dpi is not used). */
ZOKOCR_LIB_API int zokocr_read_pixels(const void* pixels, int width, int height, int stride, int channels, int dpi,
                                      const zokocr_read_options* options, zokocr_document** out);

/* The clockwise quarter turn in degrees (0, 90, 180 or 270) that makes page
 * `page` (from 1) of the file at `path` upright, as the program's --orient
 * finds it, or -1 when the search is undecided. */
ZOKOCR_LIB_API int zokocr_find_orientation(const char* path, int page, int* degrees);

/* The document's pages; 0 for NULL. */
ZOKOCR_LIB_API int zokocr_document_page_count(const zokocr_document* document);
/* One output of page `page` (from 1) as a document of that page alone, or
 * of the whole document for page 0, as the program writes it: format "txt",
 * "json", "hocr", "alto" or "tsv"; or "textpdf", a PDF whose pages have
 * each page's size and hold only its invisible text layer (for tools that
 * lay text over their own image). *out (with *size bytes, and a terminating
 * 0 that *size does not count) is freed with zokocr_free_output. */
ZOKOCR_LIB_API int zokocr_document_output(const zokocr_document* document, int page, const char* format,
                                          char** out, size_t* size);
ZOKOCR_LIB_API void zokocr_free_output(char* output);
ZOKOCR_LIB_API void zokocr_document_free(zokocr_document* document);

/* Why the last failed call of this thread failed ("" after success), or the
 * warnings of a read that succeeded (one a line), such as a page whose
 * orientation was not found. Valid until the thread's next call. */
ZOKOCR_LIB_API const char* zokocr_last_message(void);
/* The engine's or front end's status that the last call of this thread
 * reported, 0 when none. */
ZOKOCR_LIB_API int zokocr_last_engine_status(void);
/* The program's version, "1.0". */
ZOKOCR_LIB_API const char* zokocr_version(void);

#ifdef __cplusplus
}
#endif

#endif
