#pragma once

#include "platform/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QThread>

#include <optional>

// The asking side's rules, the same over every platform's socket.
namespace InstanceAsking {

using Reply = InstanceProtocol::Reply;
namespace Error = InstanceProtocol::Error;

// Asks again while the copy is busy with other connections, until the
// deadline. `tryOnce` makes one connection and exchange; `closed` is what it
// last said of the other side's close.
template <typename TryOnce>
Reply untilAnswered(QDeadlineTimer deadline, const bool& closed, TryOnce tryOnce) {
    std::optional<Reply> busy;
    while (true) {
        Reply reply = tryOnce();
        // The time ran out on a second try: the copy's last word was "busy".
        if (busy && reply.error == Error::NoReply && !closed)
            return *busy;
        if (reply.error != Error::Busy || deadline.remainingTime() < 50)
            return reply;
        busy = reply;
        QThread::msleep(50);
    }
}

// What the reply to a quit request says of the copy; `waitClosed` waits for
// the copy to close its end after it agreed.
template <typename WaitClosed>
InstanceChannel::QuitResult quitResult(const Reply& reply, bool closed, WaitClosed waitClosed,
                                       QString* why) {
    using QuitResult = InstanceChannel::QuitResult;
    if (reply.ok())
        return waitClosed() ? QuitResult::Ended : QuitResult::StillRunning;
    if (reply.error == Error::NotRunning)
        return QuitResult::NotRunning;
    // Gone while it answered: what was asked for has happened.
    if (reply.error == Error::NoReply)
        return closed ? QuitResult::Ended : QuitResult::StillRunning;
    // Still busy at the deadline: it runs and has not ended.
    if (reply.error == Error::Busy)
        return QuitResult::StillRunning;
    if (why)
        *why = reply.message;
    return QuitResult::Refused;
}

} // namespace InstanceAsking
