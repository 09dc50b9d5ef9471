// Messages of zokocr: one line each on standard error, "zokocr: " first.
// A caller that runs the program's reading in its own process (the C
// interface of libzokocr) can take the lines instead.
#pragma once
#include <functional>
#include <string>

void Message(const std::string& text);

// While one lives, Message prints nothing (a trial reading whose findings
// the reading after it tells again).
class MutedMessages {
public:
    MutedMessages();
    ~MutedMessages();
    MutedMessages(const MutedMessages&) = delete;
    MutedMessages& operator=(const MutedMessages&) = delete;

private:
    bool before_;
};

// While set, each message goes to `hook` (without the "zokocr: " prefix)
// instead of standard error; an empty hook restores standard error.
using MessageHook = std::function<void(const std::string& text)>;
void SetMessageHook(MessageHook hook);
