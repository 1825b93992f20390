#pragma once
// A simulated ZUL controller chain of 1 to 5 units, in process and speaking
// plain bytes: feed() takes what the editor sends into the chain, takeOutput()
// gives what comes out of the chain's last unit. No timing, no MIDI ports, so
// the same object can sit behind JACK ports as well as be driven directly.
//
// What the units answer is what the editor relies on: the tag value raised by
// one per unit, the identity reply of the addressed unit, four program
// responses of 64 data bytes for a program request; program updates are
// stored. Where the controller's bytes are not known (unread identity fields,
// bytes 9-11 of a program response) they are settable, and tests must not
// rely on the defaults.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zultest {

class ZulChain {
public:
    struct Unit {
        std::array<std::uint8_t, 256> block{};  // program memory 1

        // Firmware data of the identity reply.
        std::uint8_t year = 11, month = 12, day = 11;
        std::uint8_t versionHi = 3, versionLo = 4;
        std::uint8_t configId = 1;
        // Identity reply bytes 9-12, 16-18 and 22, which the editor does not read.
        std::array<std::uint8_t, 4> idBytes9to12{0x00, 0x00, 0x00, 0x00};
        std::array<std::uint8_t, 3> idBytes16to18{0x00, 0x00, 0x00};
        std::uint8_t idByte22 = 0x00;
        // Program response bytes 9-11, which the editor does not read.
        std::array<std::uint8_t, 3> responseBytes9to11{0x00, 0x00, 0x00};

        // ---- misbehaviour
        bool silent = false;             // answers no identity or program request
        bool countsInTag = true;         // raises the tag value as it passes
        std::optional<std::size_t> identityReplyLength;  // cut the reply to this many bytes (F7 kept last)
        int dropResponse = 0;            // 1-4: that program response is never sent
        int duplicateResponse = 0;       // 1-4: that program response is sent twice
        int highByteResponse = 0;        // 1-4: one data byte of that response is above 7F
        int highBytePosition = 5;        //   its position within the 74 data bytes
        int wrongLengthResponse = 0;     // 1-4: that response has lengthDelta more data bytes
        int lengthDelta = -1;

        // ---- what the unit saw
        int restarts = 0;
        int identityRequests = 0;
        int programRequests = 0;
        int programUpdates = 0;
        std::vector<std::uint32_t> updateAddresses;
    };

    explicit ZulChain(int units = 1);

    int unitCount() const { return static_cast<int>(units.size()); }
    Unit& unit(int keyboard) { return units.at(static_cast<std::size_t>(keyboard - 1)); }

    // Bytes from the editor; messages may be split across calls or share one.
    void feed(const std::string& bytes);
    // Everything the chain has sent since the last call.
    std::string takeOutput();
    // The same, cut into messages (F0 to F7; any other byte stands alone).
    std::vector<std::string> takeMessages();

    std::vector<Unit> units;

    // ---- chain-wide misbehaviour
    std::optional<int> tagValueOverride;  // the tag value that comes back, whatever the units
    bool dropTag = false;                 // the tag message does not come back
    bool echo = false;                    // the editor's own messages come out again, first
    std::string strayBytes;               // sent before every message the chain sends

private:
    void handleMessage(const std::string& m);
    void send(const std::string& m);
    void identityReply(int d);
    void programResponses(int d);
    void programUpdate(int d, const std::string& m);

    std::string pending_;  // an incomplete message from the editor
    bool inMessage_ = false;
    std::string output_;
};

// Small byte-string helpers for tests that use the chain.
std::string encode87(const std::string& plain);
std::string decode87(const std::string& encoded);

}  // namespace zultest
