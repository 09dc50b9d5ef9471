// Worker processes for --jobs (see page_workers.h). Each worker has two
// pipes: page numbers in (a 32-bit number, 0 ends it), replies out (the
// page number, its exit code, whether the engine was lost, then its
// messages and its record bytes, each with a 64-bit length first). A
// worker ends with _exit: the parent's objects it inherited (outputs being
// written, the copy of standard input) are the parent's to finish.
#include "zokocr/cli/page_workers.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "zokocr/cli/exit_codes.h"
#include "zokocr/cli/messages.h"
#include "zokocr/input/page_source.h"
#include "zokocr/input/spooled_input.h"
#include "zokocr/reading/page_record_io.h"

namespace {

struct Reply {
    int32_t page = 0;
    int32_t code = 0;
    int32_t stop = 0;
    std::string messages;
    std::string record;  // empty: no page was handed on
};

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteText(int fd, const std::string& text) {
    const uint64_t size = text.size();
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), text.size());
}

bool ReadText(int fd, std::string* text) {
    uint64_t size = 0;
    if (!ReadAll(fd, &size, sizeof size) || size > (1ull << 34)) return false;
    text->resize(size);
    return ReadAll(fd, text->data(), size);
}

bool WriteReply(int fd, const Reply& r) {
    return WriteAll(fd, &r.page, sizeof r.page) && WriteAll(fd, &r.code, sizeof r.code) &&
           WriteAll(fd, &r.stop, sizeof r.stop) && WriteText(fd, r.messages) && WriteText(fd, r.record);
}

bool ReadReply(int fd, Reply* r) {
    return ReadAll(fd, &r->page, sizeof r->page) && ReadAll(fd, &r->code, sizeof r->code) &&
           ReadAll(fd, &r->stop, sizeof r->stop) && ReadText(fd, &r->messages) && ReadText(fd, &r->record);
}

struct Worker {
    pid_t pid = -1;
    int toWorker = -1;    // page numbers
    int fromWorker = -1;  // replies
    int page = 0;         // the page it reads, 0 when idle
};

// The tests' way to have a worker die with a page: the page number in
// ZOKOCR_TEST_WORKER_DIES_ON (read once); the worker kills itself on it.
int PageToDieOn() {
    static const int page = [] {
        const char* value = std::getenv("ZOKOCR_TEST_WORKER_DIES_ON");
        return value ? std::atoi(value) : 0;
    }();
    return page;
}

// The worker's life: pages in, replies out, until 0 or the parent's end.
[[noreturn]] void ServePages(const Options& options, const std::string& image, const std::string& path, CodeText& codes,
                             EngineSession* engine, int in, int out) {
    for (;;) {
        int32_t page = 0;
        if (!ReadAll(in, &page, sizeof page) || page <= 0) _exit(0);
        if (page == PageToDieOn()) raise(SIGKILL);
        Reply reply;
        reply.page = page;
        SetMessageHook([&](const std::string& text) { reply.messages += "zokocr: " + text + "\n"; });
        const PageDone keep = [&](const PageResult& result, BITMAPINFOHEADER*, int) {
            reply.record = EncodePage(result);
            return static_cast<int>(ZOKOCR_EXIT_OK);
        };
        const FilePart part{path, page, page};
        const FileReading read = ReadFile(options, image, codes, keep, engine, &part);
        SetMessageHook(nullptr);
        reply.code = read.exitCode;
        reply.stop = read.stop ? 1 : 0;
        if (!WriteReply(out, reply)) _exit(1);
    }
}

// Forks one worker; false when the system refuses.
bool StartWorker(const Options& options, const std::string& image, const std::string& path, CodeText& codes,
                 EngineSession* engine, const std::vector<Worker>& others, Worker* worker) {
    int down[2], up[2];
    if (pipe(down) != 0) return false;
    if (pipe(up) != 0) {
        close(down[0]), close(down[1]);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(down[0]), close(down[1]), close(up[0]), close(up[1]);
        return false;
    }
    if (pid == 0) {
        close(down[1]);
        close(up[0]);
        for (const Worker& w : others) {
            if (w.toWorker >= 0) close(w.toWorker);
            if (w.fromWorker >= 0) close(w.fromWorker);
        }
        ServePages(options, image, path, codes, engine, down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    worker->pid = pid;
    worker->toWorker = down[1];
    worker->fromWorker = up[0];
    worker->page = 0;
    return true;
}

void StopWorker(Worker* worker, bool kill) {
    if (worker->pid <= 0) return;
    if (kill) ::kill(worker->pid, SIGKILL);
    if (worker->toWorker >= 0) close(worker->toWorker);
    if (worker->fromWorker >= 0) close(worker->fromWorker);
    int status = 0;
    while (waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
    }
    *worker = Worker();
}

// How a worker that died ended, for the message.
std::string EndOf(pid_t pid) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got == pid && WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    if (got == pid && WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "an unknown end";
}

}  // namespace

int JobsFor(const Options& options) {
    if (options.jobs > 0) return options.jobs;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

FileReading ReadFileInWorkers(const Options& options, const std::string& image, CodeText& codes, const PageDone& done,
                              EngineSession* engine, int jobs) {
    FileReading file;
    SpooledInput input;
    std::string reason;
    if (!input.Take(image, &reason)) {
        Message(ShownName(image) + ": cannot be read: " + reason);
        file.exitCode = ZOKOCR_EXIT_UNREADABLE;
        return file;
    }
    const int pages = CountPages(input.Path());
    if (pages <= 1 || jobs <= 1) {
        const FilePart whole{input.Path(), 1, pages > 1 ? pages : 1};
        return ReadFile(options, image, codes, done, engine, &whole);
    }
    file.pageCount = pages;
    std::vector<Worker> workers(static_cast<size_t>(std::min(jobs, pages)));
    std::map<int, Reply> replies;
    int nextToSend = 1, nextToEmit = 1;
    bool stopping = false;
    auto send = [&](Worker& w) {
        if (nextToSend > pages || stopping) return;
        const int32_t page = nextToSend++;
        w.page = page;
        if (!WriteAll(w.toWorker, &page, sizeof page)) w.page = -page;  // told below, when its reply does not come
    };
    auto start = [&](Worker& w) {
        if (!StartWorker(options, image, input.Path(), codes, engine, workers, &w)) {
            Message(ShownName(image) + ": a worker process cannot be started: " + std::strerror(errno));
            return false;
        }
        send(w);
        return true;
    };
    bool anyStarted = false;
    for (Worker& w : workers) anyStarted = start(w) || anyStarted;
    if (!anyStarted) {
        const FilePart whole{input.Path(), 1, pages};
        return ReadFile(options, image, codes, done, engine, &whole);
    }
    while (nextToEmit <= pages) {
        std::vector<pollfd> waiting;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.pid > 0 && w.page != 0) waiting.push_back({w.fromWorker, POLLIN, 0}), owners.push_back(&w);
        if (waiting.empty()) break;  // every worker gone and no page in flight
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].revents == 0) continue;
            Worker& w = *owners[i];
            Reply reply;
            const int page = w.page < 0 ? -w.page : w.page;
            if (!ReadReply(w.fromWorker, &reply) || reply.page != page) {
                // The worker died with the page: the page fails, a new worker goes on.
                const std::string where =
                    ShownName(image) + ": page " + std::to_string(page) + " of " + std::to_string(pages);
                close(w.toWorker), close(w.fromWorker);
                const std::string end = EndOf(w.pid);
                w = Worker();
                reply = Reply();
                reply.page = page;
                reply.code = ZOKOCR_EXIT_RECOGNITION;
                reply.messages = "zokocr: " + where + ": the worker process reading it ended (" + end +
                                 "); the page is not read\n";
                replies[page] = reply;
                if (nextToSend <= pages && !stopping) start(w);
                continue;
            }
            replies[page] = std::move(reply);
            w.page = 0;
            send(w);
        }
        // Pages in order, as far as they are back.
        for (auto found = replies.find(nextToEmit); found != replies.end(); found = replies.find(nextToEmit)) {
            const Reply& r = found->second;
            std::fputs(r.messages.c_str(), stderr);
            std::fflush(stderr);
            file.exitCode = std::max(file.exitCode, static_cast<int>(r.code));
            PageResult page;
            if (!r.record.empty() && !stopping) {
                if (DecodePage(r.record, &page)) {
                    ++file.pagesRead;
                    const int code = done ? done(page, nullptr, pages) : 0;
                    if (code != ZOKOCR_EXIT_OK) {
                        file.exitCode = std::max(file.exitCode, code);
                        file.stop = stopping = true;
                    }
                } else {
                    Message(ShownName(image) + ": page " + std::to_string(nextToEmit) + " of " +
                            std::to_string(pages) + ": its records came back broken from the worker");
                    file.exitCode = std::max(file.exitCode, static_cast<int>(ZOKOCR_EXIT_RECOGNITION));
                }
            }
            if (r.stop) file.stop = stopping = true;
            replies.erase(found);
            ++nextToEmit;
            if (stopping) break;
        }
        if (stopping) break;
    }
    if (nextToEmit <= pages && !stopping) {
        Message(ShownName(image) + ": pages " + std::to_string(nextToEmit) + " to " + std::to_string(pages) +
                " are not read: no worker process can be started");
        file.exitCode = std::max(file.exitCode, static_cast<int>(ZOKOCR_EXIT_RECOGNITION));
    }
    for (Worker& w : workers) {
        if (w.pid <= 0) continue;
        const int32_t end = 0;
        if (!stopping) WriteAll(w.toWorker, &end, sizeof end);
        StopWorker(&w, stopping);
    }
    return file;
}
