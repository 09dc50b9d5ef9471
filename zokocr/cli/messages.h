// Messages of zokocr: one line each on standard error, "zokocr: " first.
#pragma once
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
