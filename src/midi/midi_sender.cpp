// The asynchronous system-exclusive send: requests are checked when they
// are made, then handed on in order by one thread of ours, and each one's
// completion is called when its bytes are no longer needed.

#include "midi/midi_platform_internal.h"

#include <utility>

namespace midiPlatform {

namespace detail {

Sender::~Sender()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void Sender::push(std::shared_ptr<OutputLink> link, MIDISysexSendRequest* request)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    queue_.push_back(Job{std::move(link), request});
    wake_.notify_all();
}

void Sender::flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void Sender::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        // A send refused now still completes: its bytes are free again.
        job.link->send(job.request->data, job.request->bytesToSend);
        MIDISysexSendRequest* request = job.request;
        MIDICompletionProc proc = request->completionProc;
        request->complete.store(true);
        // From this call on the request may be released by its owner.
        if (proc)
            proc(request);
        job.link.reset();
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

}  // namespace detail

using namespace detail;

OSStatus MIDISendSysex(MIDISysexSendRequest* request)
{
    if (!request || !request->data || request->bytesToSend == 0)
        return statusBadParameter;
    if (injectedFailure(InjectedFailure::Send))
        return statusNoServer;
    Platform& p = platform();
    std::shared_ptr<OutputLink> link;
    {
        Lock lock(p.mutex);
        Object* dest = p.find(request->destination);
        if (!dest)
            return statusUnknownEndpoint;
        if (dest->kind != Kind::Destination)
            return statusWrongEndpointType;
        if (p.clients.empty())
            return statusInvalidClient;
        Object* client = p.find(p.clients.back());
        if (client->serverGone)
            return statusNoServer;
        OSStatus status = noErr;
        link = outputLink(*client, request->destination, status);
        if (!link)
            return status;
        // Nothing is accepted for a destination, or through a server, that
        // has gone. A destination may come back; the client of a dead
        // server never does.
        status = link->check();
        if (status != noErr) {
            client->outputs.erase(request->destination);
            client->serverGone = status == statusNoServer;
            return status;
        }
    }
    request->complete.store(false);
    p.sender.push(std::move(link), request);
    return noErr;
}

void MIDIFlushSends()
{
    platform().sender.flush();
}

}  // namespace midiPlatform
