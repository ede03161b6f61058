// State checks of demo replays. A recording writes, at moments the application chooses, a
// synchronised block (an ordinary record of the demo format) holding a digest of its state: a
// tag, the 15-bit generator's state and a label naming the moment. A replay of such a demo meets
// the same moments at the same updates with the same state, or it has left the recording: it
// then says where, at the update and record it was at, and ends as diverged.
//
// Demos recorded without checks (no "demo/@state_checks" value) replay as before.
#include "kit/app/kit_app_base.h"
#include "kit/demo/detail/demo_record_count.h"
#include "kit/util/random.h"
#include "velto/log/log.h"

#include <cstdio>
#include <sstream>

namespace Kit {

namespace {

// "STAT": the first long of a state block; other synchronised blocks (the clipboard text) never
// start with it in a demo with checks, because they are met at their own moments.
constexpr std::int32_t state_tag = 0x54415453;
constexpr int sync_bytes_code = 15;

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

bool KitAppBase::IsDemoChecked() const
{
    if (!IsDemoPlaying())
        return false;
    const auto it = mDemoValues.find(kDemoStateChecksValue);
    return it != mDemoValues.end() && it->second == "1";
}

std::string KitAppBase::DescribePendingDemoRecord()
{
    std::ostringstream text;
    // A replay that lost its place reads payloads as records: its count means nothing past the
    // demo's own.
    const int held = CountDemoRecords(mDemoBuffer);
    if (mDemoRecordCount > held) {
        text << "past the demo's last record (it holds " << held << ")";
        return text.str();
    }
    if (mDemoNeedsHeader) {
        text << "after record " << mDemoRecordCount << (IsDemoAtEnd() ? ", the last" : "");
        return text.str();
    }
    text << "record " << mDemoRecordCount << " (" << (mDemoShortCommand ? "short" : "long") << " code " << mDemoCommand
         << ", update " << mDemoTick << ")";
    return text.str();
}

void KitAppBase::DemoDiverged(const std::string& what)
{
    if (mDemoDiverged)
        return;
    mDemoDiverged = true;
    velto::log_line(velto::error_log, "Demo replay diverged at update ")
        << mUpdateCount << ", " << DescribePendingDemoRecord() << ": " << what << std::endl;
    mPlayingDemo = false;
    mExitCode = kDemoDivergedExitCode;
    Shutdown();
}

bool KitAppBase::ExpectDemoRecord(int code, const char* consumer)
{
    if (!IsDemoChecked())
        return true;
    if (!(mDemoNeedsHeader && IsDemoAtEnd()) && PeekDemoCommand() && !mDemoShortCommand && mDemoCommand == code)
        return true;
    DemoDiverged(std::string("the replay asked for ") + consumer + ", a long record of code " + std::to_string(code));
    return false;
}

void KitAppBase::SyncDemoState(const std::string& label)
{
    if (IsDemoRecording()) {
        Buffer state;
        state.WriteInt32(state_tag);
        state.WriteInt32(static_cast<std::int32_t>(Rand15State()));
        state.WriteString(label);
        mDemoValues[kDemoStateChecksValue] = "1";
        SyncDemoBytes(state);
        return;
    }
    if (!IsDemoChecked() || mCloseRequested)
        return;
    const std::string mine = "state " + hex(Rand15State()) + " at \"" + label + "\"";
    // The block must be the record due now; anything else means the runs went apart before.
    if (!ExpectDemoRecord(sync_bytes_code, mine.c_str()))
        return;
    Buffer recorded;
    const std::string record = DescribePendingDemoRecord();
    SyncDemoBytes(recorded);
    const std::int32_t tag = recorded.ReadInt32();
    const std::uint32_t rand_state = static_cast<std::uint32_t>(recorded.ReadInt32());
    const std::string recorded_label = recorded.ReadString();
    if (tag == state_tag && rand_state == Rand15State() && recorded_label == label)
        return;
    const std::string theirs = tag == state_tag ? "state " + hex(rand_state) + " at \"" + recorded_label + "\""
                                                : std::string("a synchronised block of another kind");
    DemoDiverged("the replay has " + mine + ", the recording " + theirs + " in " + record);
}

void KitAppBase::LogDemoReplayEnd()
{
    if (mDemoRecordCount == 0)
        return;
    const int held = CountDemoRecords(mDemoBuffer);
    if (mDemoRecordCount > held) {
        velto::log_line(velto::warning_log, "Demo replay ended at update ")
            << mUpdateCount << " having lost its place: it read " << mDemoRecordCount
            << " records of a demo that holds " << held << std::endl;
        return;
    }
    const bool all = mDemoNeedsHeader && IsDemoAtEnd();
    velto::log_line(velto::message_log, "Demo replay ended at update ")
        << mUpdateCount << " after record " << mDemoRecordCount << (all ? ", the last" : ", with records left")
        << std::endl;
}

}  // namespace Kit
