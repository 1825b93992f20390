/*
 * Simulates a chain of one to five controllers at the byte level. feed collects incoming SysEx
 * messages, and handleMessage answers identity requests, the tag and per-unit commands by
 * appending replies to an output buffer that takeOutput or takeMessages drains. Each unit keeps a
 * 256-byte block, counters of what it was asked and fault switches (silence, dropped, duplicated,
 * resized or high-bit responses, shortened identity replies) that shape its answers. Device number
 * 7F reaches every unit; any other number reaches only that unit.
 */
#include "zul_chain.h"

#include <algorithm>
#include <stdexcept>

namespace zultest {

namespace {

constexpr unsigned char kHeader[] = {0xF0, 0x00, 0x20, 0x1C};

// Positions count from 1, as in the wire format. Out-of-range positions read as 0, so short
// messages fail the comparisons instead of reading past the end.
unsigned at(const std::string& m, std::size_t pos) {  // pos from 1
    return pos >= 1 && pos <= m.size() ? static_cast<unsigned char>(m[pos - 1]) : 0u;
}

// Nine bytes are the minimum: the four header bytes, the device at 5, the command at 6-8 and the
// closing F7.
bool isControllerMessage(const std::string& m) {
    return m.size() >= 9 && std::equal(std::begin(kHeader), std::end(kHeader), m.begin(),
                                       [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

bool command(const std::string& m, unsigned a, unsigned b, unsigned c) {
    return at(m, 6) == a && at(m, 7) == b && at(m, 8) == c;
}

}  // namespace

// Written from the wire format, independently of the editor's own coder:
// per group of up to seven bytes, a header whose bit 6 carries bit 7 of the
// first byte, bit 5 that of the second, and so on.
std::string encode87(const std::string& plain) {
    std::string out;
    for (std::size_t i = 0; i < plain.size(); i += 7) {
        unsigned header = 0;
        std::string body;
        for (std::size_t j = 0; j < 7 && i + j < plain.size(); ++j) {
            auto b = static_cast<unsigned char>(plain[i + j]);
            // For example, plain 80 01 gives header 40 and body 00 01. A short final group still
            // gets a header, so 64 bytes encode to 64 + 10 = 74.
            if (b & 0x80) header |= 0x40u >> j;
            body += static_cast<char>(b & 0x7F);
        }
        out += static_cast<char>(header);
        out += body;
    }
    return out;
}

std::string decode87(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); i += 8) {
        auto header = static_cast<unsigned char>(encoded[i]);
        for (std::size_t j = 1; j < 8 && i + j < encoded.size(); ++j) {
            auto b = static_cast<unsigned char>(encoded[i + j]);
            // Header bit 0x80 >> j pairs with encode87's 0x40 >> (j - 1), so body byte j regains
            // its top bit.
            if (header & (0x80u >> j)) b |= 0x80;
            out += static_cast<char>(b);
        }
    }
    return out;
}

ZulChain::ZulChain(int count) {
    // Each unit's block starts as 256 FF bytes, as an unwritten block.
    if (count < 1 || count > 5) throw std::invalid_argument("a chain has 1 to 5 units");
    units.resize(static_cast<std::size_t>(count));
    for (Unit& u : units) u.block.fill(0xFF);
}

// A message may arrive split across calls; pending_ and inMessage_ carry the partial message over
// to the next call.
void ZulChain::feed(const std::string& bytes) {
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0xF8) continue;  // real-time bytes pass unnoticed
        if (b == 0xF0) {
            pending_.assign(1, ch);
            inMessage_ = true;
        } else if (!inMessage_) {
            continue;  // stray byte, such as the marker row's 00
        } else if (b == 0xF7) {
            pending_ += ch;
            inMessage_ = false;
            handleMessage(pending_);
            pending_.clear();
        } else if (b & 0x80) {
            inMessage_ = false;  // a status byte ends the message unfinished
            pending_.clear();
        } else {
            pending_ += ch;
        }
    }
}

std::string ZulChain::takeOutput() {
    std::string out;
    out.swap(output_);
    return out;
}

// An F0 inside an unfinished message closes that message as it stands. Each byte outside any
// message comes back as an entry of its own, and an unfinished tail is kept too.
std::vector<std::string> ZulChain::takeMessages() {
    std::vector<std::string> messages;
    std::string current;
    bool open = false;
    for (char ch : takeOutput()) {
        auto b = static_cast<unsigned char>(ch);
        if (b == 0xF0) {
            if (open) messages.push_back(current);
            current.assign(1, ch);
            open = true;
        } else if (open) {
            current += ch;
            if (b == 0xF7) {
                messages.push_back(current);
                open = false;
            }
        } else {
            messages.emplace_back(1, ch);
        }
    }
    if (open) messages.push_back(current);
    return messages;
}

void ZulChain::send(const std::string& m) {
    // strayBytes go before every answer, so a test can put stray bytes ahead of each message.
    output_ += strayBytes;
    output_ += m;
}

void ZulChain::handleMessage(const std::string& m) {
    // With echo set, the incoming message goes back out before any answer to it.
    if (echo) send(m);
    // Universal identity request: F0 7E dd 06 01 F7.
    if (m.size() >= 6 && at(m, 2) == 0x7E && at(m, 4) == 0x06 && at(m, 5) == 0x01) {
        // Device 7F makes every unit reply, in unit order.
        const unsigned d = at(m, 3);
        for (int k = 1; k <= unitCount(); ++k)
            if (d == 0x7F || d == static_cast<unsigned>(k)) identityReply(k);
        return;
    }
    if (!isControllerMessage(m)) return;
    const unsigned d = at(m, 5);
    if (d == 0x7F && at(m, 6) == 0x04 && at(m, 7) == 0x02) {
        // Tag: each unit passes the value on, raised by one.
        if (dropTag) return;
        // For example, a value of 0 passing three counting units comes back as 3; only its low
        // seven bits are sent.
        unsigned value = at(m, 8);
        for (const Unit& u : units)
            if (u.countsInTag) ++value;
        if (tagValueOverride) value = static_cast<unsigned>(*tagValueOverride);
        std::string reply = m.substr(0, 7);
        reply += static_cast<char>(value & 0x7F);
        reply += '\xF7';
        send(reply);
        return;
    }
    // Command 04 01 20 counts a restart, 04 01 03 asks for the program and 04 01 08 writes part of
    // it.
    for (int k = 1; k <= unitCount(); ++k) {
        if (d != 0x7F && d != static_cast<unsigned>(k)) continue;
        Unit& u = unit(k);
        if (command(m, 0x04, 0x01, 0x20)) {
            ++u.restarts;
        } else if (command(m, 0x04, 0x01, 0x03)) {
            ++u.programRequests;
            programResponses(k);
        } else if (command(m, 0x04, 0x01, 0x08)) {
            programUpdate(k, m);
        }
    }
}

// The request is counted even when the unit is silent.
void ZulChain::identityReply(int d) {
    Unit& u = unit(d);
    ++u.identityRequests;
    if (u.silent) return;
    std::string r;
    for (unsigned b : {0xF0u, 0x7Eu, static_cast<unsigned>(d), 0x06u, 0x02u, 0x00u, 0x20u, 0x1Cu})
        r += static_cast<char>(b);
    for (auto b : u.idBytes9to12) r += static_cast<char>(b);
    r += static_cast<char>(u.year);
    r += static_cast<char>(u.month);
    r += static_cast<char>(u.day);
    for (auto b : u.idBytes16to18) r += static_cast<char>(b);
    r += static_cast<char>(u.versionHi);
    r += static_cast<char>(u.versionLo);
    r += static_cast<char>(u.configId);
    r += static_cast<char>(u.idByte22);
    r += '\xF7';
    // The reply is cut to identityReplyLength bytes and still ends in F7. A length of 0, or one at
    // or beyond the full size, leaves it whole.
    if (u.identityReplyLength && *u.identityReplyLength >= 1 && *u.identityReplyLength < r.size()) {
        r.resize(*u.identityReplyLength - 1);
        r += '\xF7';
    }
    send(r);
}

void ZulChain::programResponses(int d) {
    Unit& u = unit(d);
    if (u.silent) return;
    // The block goes out as four responses; response n carries bytes (n-1)*64 onward, 74 bytes
    // once encoded.
    for (int n = 1; n <= 4; ++n) {
        if (u.dropResponse == n) continue;
        std::string plain(reinterpret_cast<const char*>(u.block.data()) + (n - 1) * 64, 64);
        std::string data = encode87(plain);
        // The position counts from 1 within the encoded data, so the response carries one byte
        // above 7F.
        if (u.highByteResponse == n && u.highBytePosition >= 1 &&
            u.highBytePosition <= static_cast<int>(data.size()))
            data[static_cast<std::size_t>(u.highBytePosition - 1)] |= '\x80';
        // A negative delta shortens the data, stopping at empty; a positive one appends zero
        // bytes.
        if (u.wrongLengthResponse == n) {
            if (u.lengthDelta < 0)
                data.resize(data.size() - std::min(data.size(), static_cast<std::size_t>(-u.lengthDelta)));
            else
                data.append(static_cast<std::size_t>(u.lengthDelta), '\x00');
        }
        std::string r;
        for (unsigned b : {0xF0u, 0x00u, 0x20u, 0x1Cu, static_cast<unsigned>(d), 0x04u, 0x01u, 0x04u})
            r += static_cast<char>(b);
        for (auto b : u.responseBytes9to11) r += static_cast<char>(b);
        r += data;
        r += '\xF7';
        send(r);
        if (u.duplicateResponse == n) send(r);
    }
}

void ZulChain::programUpdate(int d, const std::string& m) {
    Unit& u = unit(d);
    ++u.programUpdates;
    // 9-10: 00 00; 11-13: 7-bit address, low group first; 14: 4A; then the data.
    const std::uint32_t address = at(m, 11) | (at(m, 12) << 7) | (at(m, 13) << 14);
    u.updateAddresses.push_back(address);
    // A message too short to hold data still has its address recorded.
    if (m.size() < 15) return;
    // The data runs from byte 15 up to, but not including, the closing F7.
    const std::string plain = decode87(m.substr(14, m.size() - 15));
    for (std::size_t i = 0; i < plain.size() && i < 64; ++i) {
        // Only address % 256 places the data, and at most 64 decoded bytes land; address 192 fills
        // bytes 192-255, and bytes past the block's end are dropped.
        const std::size_t pos = (address % 256) + i;
        if (pos < u.block.size()) u.block[pos] = static_cast<std::uint8_t>(plain[i]);
    }
}

}  // namespace zultest
