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
#include <functional>
#include <map>
#include <vector>

#include "zokocr/cli/exit_codes.h"
#include "zokocr/cli/messages.h"
#include "zokocr/input/page_source.h"
#include "zokocr/input/spooled_input.h"
#include "zokocr/reading/page_record_io.h"
#include "zokocr/session/engine_session.h"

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

// The files a run's workers read: forked after all are spooled and counted.
struct RunFile {
    std::string image;  // as given
    std::string path;   // what is read (standard input's copy)
    int pages = 1;
};

// The worker's life: items (file, page) in, replies out, until page 0 or the parent's end.
[[noreturn]] void ServePages(const Options& options, const std::vector<RunFile>& files, CodeText& codes,
                             EngineSession* engine, int in, int out) {
    for (;;) {
        int32_t item[2] = {0, 0};
        if (!ReadAll(in, item, sizeof item) || item[1] <= 0 || item[0] < 0 ||
            static_cast<size_t>(item[0]) >= files.size())
            _exit(0);
        const RunFile& f = files[static_cast<size_t>(item[0])];
        const int page = item[1];
        if (page == PageToDieOn()) raise(SIGKILL);
        Reply reply;
        reply.page = page;
        SetMessageHook([&](const std::string& text) { reply.messages += "zokocr: " + text + "\n"; });
        const PageDone keep = [&](const PageResult& result, BITMAPINFOHEADER*, int) {
            reply.record = EncodePage(result);
            return static_cast<int>(ZOKOCR_EXIT_OK);
        };
        const FilePart part{f.path, page, page};
        const FileReading read = ReadFile(options, f.image, codes, keep, engine, &part);
        SetMessageHook(nullptr);
        reply.code = read.exitCode;
        reply.stop = read.stop ? 1 : 0;
        if (!WriteReply(out, reply)) _exit(1);
    }
}

// Forks one worker; false when the system refuses.
bool StartWorker(const Options& options, const std::vector<RunFile>& files, CodeText& codes, EngineSession* engine,
                 const std::vector<Worker>& others, Worker* worker) {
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
        ServePages(options, files, codes, engine, down[0], up[1]);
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

namespace {

// A worker's messages ("zokocr: " lines) through Message again, so that the
// progress line on a terminal is cleared around them as around the parent's.
//
// A worker starts its engine again with a larger paper kind on its own
// first page that needs it, while one process does so only on the first
// page of the run that needs more than all before it: such a message is
// told only when its kind is larger than any told before (pages go out in
// order, so a worker that one process would have had tell it does).
void TellOne(const std::string& text) {
    static int toldSide = 0;
    static const std::string kRestart = "the engine starts again with paper kind ";
    const size_t at = text.find(kRestart);
    if (at != std::string::npos) {
        const int side = PaperSideDots(std::atoi(text.c_str() + at + kRestart.size()));
        if (side <= toldSide) return;
        toldSide = side;
    }
    Message(text);
}

void TellAgain(const std::string& messages) {
    static const std::string kPrefix = "zokocr: ";
    std::string rest = messages;
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    if (rest.empty()) return;
    if (rest.compare(0, kPrefix.size(), kPrefix) == 0) rest.erase(0, kPrefix.size());
    for (size_t at; (at = rest.find("\n" + kPrefix)) != std::string::npos;) {
        TellOne(rest.substr(0, at));
        rest.erase(0, at + 1 + kPrefix.size());
    }
    TellOne(rest);
}

// The pages of `files` (a page each, in file and page order) in up to `jobs`
// workers; begin(f) gives the file's page callback when its first page comes
// back in order, end(f, reading) follows its last.
void ReadInWorkers(const Options& options, const std::vector<RunFile>& files, CodeText& codes, EngineSession* engine,
                   int jobs, const std::function<PageDone(size_t)>& begin,
                   const std::function<void(size_t, const FileReading&)>& end) {
    struct Item {
        size_t file;
        int page;
    };
    std::vector<Item> items;
    for (size_t f = 0; f < files.size(); ++f)
        for (int p = 1; p <= files[f].pages; ++p) items.push_back({f, p});
    const int count = static_cast<int>(items.size());
    std::vector<FileReading> readings(files.size());
    for (size_t f = 0; f < files.size(); ++f) readings[f].pageCount = files[f].pages;
    std::vector<Worker> workers(static_cast<size_t>(std::max(1, std::min(jobs, count))));
    std::map<int, Reply> replies;  // by item, from 1
    int nextToSend = 1, nextToEmit = 1;
    bool stopping = false;
    PageDone done;
    auto where = [&](int item) {
        const Item& it = items[static_cast<size_t>(item - 1)];
        return ShownName(files[it.file].image) + ": page " + std::to_string(it.page) + " of " +
               std::to_string(files[it.file].pages);
    };
    auto send = [&](Worker& w) {
        if (nextToSend > count || stopping) return;
        const int item = nextToSend++;
        const Item& it = items[static_cast<size_t>(item - 1)];
        const int32_t message[2] = {static_cast<int32_t>(it.file), static_cast<int32_t>(it.page)};
        w.page = item;
        if (!WriteAll(w.toWorker, message, sizeof message)) w.page = -item;  // told below, when its reply does not come
    };
    auto start = [&](Worker& w) {
        if (!StartWorker(options, files, codes, engine, workers, &w)) {
            Message(ShownName(files[0].image) + ": a worker process cannot be started: " + std::strerror(errno));
            return false;
        }
        send(w);
        return true;
    };
    for (Worker& w : workers) start(w);
    while (nextToEmit <= count) {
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
            const int item = w.page < 0 ? -w.page : w.page;
            const int page = items[static_cast<size_t>(item - 1)].page;
            if (!ReadReply(w.fromWorker, &reply) || reply.page != page) {
                // The worker died with the page: the page fails, a new worker goes on.
                close(w.toWorker), close(w.fromWorker);
                const std::string how = EndOf(w.pid);
                w = Worker();
                reply = Reply();
                reply.page = page;
                reply.code = ZOKOCR_EXIT_RECOGNITION;
                reply.messages = "zokocr: " + where(item) + ": the worker process reading it ended (" + how +
                                 "); the page is not read\n";
                replies[item] = reply;
                if (nextToSend <= count && !stopping) start(w);
                continue;
            }
            replies[item] = std::move(reply);
            w.page = 0;
            send(w);
        }
        // Pages in order, as far as they are back.
        for (auto found = replies.find(nextToEmit); found != replies.end(); found = replies.find(nextToEmit)) {
            const Item& it = items[static_cast<size_t>(nextToEmit - 1)];
            FileReading& file = readings[it.file];
            if (it.page == 1) done = begin(it.file);
            const Reply& r = found->second;
            // A file without outputs, or whose outputs all failed, is not read on (as in one process).
            const bool wanted = done && !file.stop;
            if (wanted) {
                TellAgain(r.messages);
                file.exitCode = std::max(file.exitCode, static_cast<int>(r.code));
            }
            PageResult page;
            if (!r.record.empty() && !stopping && wanted) {
                if (DecodePage(r.record, &page)) {
                    ++file.pagesRead;
                    const int code = done ? done(page, nullptr, files[it.file].pages) : 0;
                    if (code != ZOKOCR_EXIT_OK) {
                        file.exitCode = std::max(file.exitCode, code);
                        file.stop = true;
                    }
                } else {
                    Message(where(nextToEmit) + ": its records came back broken from the worker");
                    file.exitCode = std::max(file.exitCode, static_cast<int>(ZOKOCR_EXIT_RECOGNITION));
                }
            }
            if (r.stop) file.stop = stopping = true;
            replies.erase(found);
            ++nextToEmit;
            if (file.stop && files.size() == 1) stopping = true;
            if (it.page == files[it.file].pages || stopping) end(it.file, file);
            if (stopping) break;
        }
        if (stopping) break;
    }
    if (nextToEmit <= count && !stopping) {
        const Item& it = items[static_cast<size_t>(nextToEmit - 1)];
        Message(where(nextToEmit) + " and the pages after it are not read: no worker process can be started");
        readings[it.file].exitCode = std::max(readings[it.file].exitCode, static_cast<int>(ZOKOCR_EXIT_RECOGNITION));
        if (it.page == 1) begin(it.file);
        end(it.file, readings[it.file]);
    }
    for (Worker& w : workers) {
        if (w.pid <= 0) continue;
        const int32_t finish[2] = {0, 0};
        if (!stopping) WriteAll(w.toWorker, finish, sizeof finish);
        StopWorker(&w, stopping);
    }
}

}  // namespace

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
    const std::vector<RunFile> files{{image, input.Path(), pages}};
    ReadInWorkers(
        options, files, codes, engine, jobs, [&](size_t) { return done; },
        [&](size_t, const FileReading& read) { file = read; });
    return file;
}

void ReadFilesInWorkers(const Options& options, const std::vector<std::string>& images, CodeText& codes,
                        EngineSession* engine, int jobs, const std::function<PageDone(size_t)>& begin,
                        const std::function<void(size_t, const FileReading&)>& end) {
    std::vector<SpooledInput> inputs(images.size());
    std::vector<RunFile> files;
    for (size_t f = 0; f < images.size(); ++f) {
        std::string reason;
        // A file that cannot be spooled or counted is one page whose reading says why.
        const bool taken = inputs[f].Take(images[f], &reason);
        const std::string path = taken ? inputs[f].Path() : images[f];
        const int pages = taken ? CountPages(path) : 1;
        files.push_back({images[f], path, pages > 0 ? pages : 1});
    }
    ReadInWorkers(options, files, codes, engine, jobs, begin, end);
}
