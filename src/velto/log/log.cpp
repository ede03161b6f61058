/*
 * Keeps the process-wide table of channel level records and writes passing entries into log files.
 * One global lock guards the table and the binding of streams, and the ".log.ini" configuration is
 * read once, at the first entry request. A passing entry binds the channel to its stream (through
 * the getter on first use), takes the buffer's lock through a Sentry that every copy of the
 * LogEntry shares, and sets the buffer's prefix. Streamed text gathers in the LogFileBuf's
 * page-sized put area. write_out adds the prefix and indentation, opens the file on first use and
 * writes to it, and echoes errors and warnings to an attached debugger. A thread-local counter
 * drops any entry made while a buffer is being written out.
 */
#include "velto/log/log.h"

#include "platform/debug_output.h"
#include "platform/folders.h"
#include "velto/errors/exception.h"
#include "velto/files/file.h"
#include "velto/files/paths.h"
#include "velto/log/log_config.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace velto {

namespace {

// Each char is read as signed: "ab" gives 5 * 97 + 98 = 583.
struct NameHash {
    std::size_t operator()(const std::string& name) const
    {
        std::size_t h = 0;
        for (char c : name)
            h = 5 * h + static_cast<std::size_t>(static_cast<signed char>(c));
        return h;
    }
};

// The gate and the defaults lie outside the map, so the names "!" and "*" never get table entries.
struct LevelTables {
    LogLevels gate;      // "!"
    LogLevels defaults;  // "*"
    std::unordered_map<std::string, LogLevels, NameHash> table;
};

// The process-wide objects live until the very end (never destroyed), so logging from static
// destructors stays safe.
platform::CriticalSection& global_lock()
{
    // Allocated with new and never deleted, so the lock exists during static destruction.
    static auto* lock = new platform::CriticalSection;
    return *lock;
}

LevelTables& tables()
{
    static auto* t = new LevelTables;
    return *t;
}

// Entries of a thread are dropped while that thread writes out a log buffer, so the file
// layer's own entries (opening, a failing write) never re-enter the log.
thread_local int t_writing_log = 0;

struct WritingLog {
    WritingLog() { ++t_writing_log; }
    ~WritingLog() { --t_writing_log; }
};

// Read once, at the first entry request of the process.
std::atomic<bool> g_config_done{false};
bool g_config_started = false;

// The acquire load pairs with the release store, so a thread that sees done also sees the
// configured records. started is set before reading, so the reading happens only once; a thread
// that arrives meanwhile waits at the lock.
void ensure_config_read()
{
    if (g_config_done.load(std::memory_order_acquire))
        return;
    platform::CriticalSectionGuard guard(global_lock());
    if (g_config_started)
        return;  // the reading itself logs, or another thread finished it
    g_config_started = true;
    read_log_config();
    g_config_done.store(true, std::memory_order_release);
}

// The table entry of a name (created when asked); the key string gives the channel's name.
std::pair<const std::string*, LogLevels*> table_entry(const char* name, bool create)
{
    platform::CriticalSectionGuard guard(global_lock());
    LevelTables& t = tables();
    auto it = t.table.find(name);
    if (it == t.table.end()) {
        if (!create)
            return {nullptr, nullptr};
        // A new record copies "*" as it stands now. Later changes to "*" reach it only through
        // copy_default_log_levels_to_all.
        it = t.table.emplace(name, t.defaults).first;
    }
    return {&it->first, &it->second};
}

}  // namespace

namespace {
// "!" and "*" give the fixed records and take no lock; a null name gives null.
LogLevels* levels_of(const char* name, bool create)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "!") == 0)
        return &tables().gate;
    if (std::strcmp(name, "*") == 0)
        return &tables().defaults;
    return table_entry(name, create).second;
}
}  // namespace

LogLevels* find_log_levels(const char* name) { return levels_of(name, false); }

LogLevels* find_or_create_log_levels(const char* name) { return levels_of(name, true); }

// Overwrites every record, including those that the configuration set on their own.
void copy_default_log_levels_to_all()
{
    platform::CriticalSectionGuard guard(global_lock());
    LevelTables& t = tables();
    for (auto& [name, levels] : t.table)
        levels = t.defaults;
}

// ---- LogFileBuf --------------------------------------------------------------------------------

struct LogFileBuf::_Impl_ {
    platform::CriticalSection lock;
    // Checked once, when the buffer is made.
    bool debugger_attached = platform::is_debugger_present();
    File file;
    int open_mode = 0;
    std::string file_name;
    std::vector<char> buffer;
    std::string current_name;
    int current_kind = LogChannel::message;
    int current_level = 0;
    std::string prefix;
    bool at_entry_start = true;
    bool indent_pending = false;
};

LogFileBuf::LogFileBuf() : impl_(std::make_unique<_Impl_>()) {}

LogFileBuf::~LogFileBuf() = default;

void LogFileBuf::set_file(const char* name, int mode)
{
    impl_->file_name = name ? name : "";
    impl_->open_mode = impl_->file_name.empty() ? 0 : mode;
}

const char* LogFileBuf::file_name() const
{
    if (impl_->file.is_open() && !impl_->file.path().empty())
        return impl_->file.path().c_str();
    return impl_->file_name.empty() ? nullptr : impl_->file_name.c_str();
}

int LogFileBuf::open_mode() const { return impl_->open_mode; }

platform::CriticalSection& LogFileBuf::lock() { return impl_->lock; }

void LogFileBuf::begin_entry(const char* name, int kind, int level)
{
    const char* n = name ? name : "";
    // Text pending from another name or kind goes out under the old prefix. Text of the same name
    // and kind stays and is written out with the new entry.
    if (pptr() > pbase() && (kind != impl_->current_kind || impl_->current_name != n))
        write_out(traits_type::eof());
    impl_->current_name = n;
    impl_->current_kind = kind;
    impl_->current_level = level;
    // Channel "velto.io" of kind error gives "[velto.io] error: "; a nameless message channel
    // gives "[] ".
    impl_->prefix.assign(1, '[');
    impl_->prefix += n;
    impl_->prefix += "] ";
    if (kind == LogChannel::error)
        impl_->prefix += "error: ";
    else if (kind == LogChannel::warning)
        impl_->prefix += "warning: ";
    impl_->at_entry_start = true;
    impl_->indent_pending = false;
}

// The first call makes the page-sized buffer and stores c. Any later call means the put area is
// full, and everything is written out. Without the out bit (a buffer without a file) every
// character fails, so the stream sets badbit and its text is dropped.
LogFileBuf::int_type LogFileBuf::overflow(int_type c)
{
    if (!(impl_->open_mode & AbstractFile::out))
        return traits_type::eof();
    if (impl_->buffer.empty()) {
        impl_->buffer.resize(AbstractFile::page_size());
        // Room for one pending character and a terminating zero.
        setp(impl_->buffer.data(), impl_->buffer.data() + impl_->buffer.size() - 2);
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    return write_out(c) ? traits_type::not_eof(c) : traits_type::eof();
}

int LogFileBuf::sync() { return write_out(traits_type::eof()) ? 0 : -1; }

// Only the first piece of an entry gets the prefix. A line break followed by more text gets blanks
// as wide as the prefix. A piece that ends with a line break leaves the blanks to the next piece,
// so no trailing blanks are written. With prefix "[io] ", "a\nb\n" becomes "[io] a\n     b\n" and
// sets indent_pending.
bool LogFileBuf::write_out(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()) && pbase()) {
        *pptr() = traits_type::to_char_type(c);  // the reserved room
        pbump(1);
    }
    std::size_t n = pbase() ? static_cast<std::size_t>(pptr() - pbase()) : 0;
    if (n == 0)
        return true;
    _Impl_& d = *impl_;
    // Set before the file is opened, so the file layer's own entries from opening or writing are
    // dropped.
    WritingLog writing;

    if (!d.file.is_open() && !d.file_name.empty()) {
        // A failed open clears the name, so later write-outs do not try again and file_name()
        // answers null.
        if (!open_with_fallback(d.file, d.file_name.c_str(), d.open_mode))
            d.file_name.clear();
    }

    std::string_view pending(pbase(), n);
    std::string text;
    text.reserve(n + d.prefix.size() + 16);
    if (d.at_entry_start) {
        text += d.prefix;
        d.at_entry_start = false;
    } else if (d.indent_pending) {
        text.append(d.prefix.size(), ' ');
        d.indent_pending = false;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        text += pending[i];
        if (pending[i] == '\n' && i + 1 < pending.size())
            text.append(d.prefix.size(), ' ');
    }
    // pending is not empty here, because a zero count returned above.
    if (pending.back() == '\n')
        d.indent_pending = true;

    bool ok = false;
    // With a debugger attached, the write counts as done even without a file; message entries are
    // not echoed.
    if (d.debugger_attached) {
        if (d.current_kind != LogChannel::message)
            platform::output_debug_string(text);
        ok = true;
    }
    if (d.file.is_open() && d.file.write(text.data(), static_cast<std::int32_t>(text.size())) > 0)
        ok = true;
    // The put area is reset whether or not the write succeeded, so text that failed is dropped.
    setp(d.buffer.data(), d.buffer.data() + d.buffer.size() - 2);
    return ok;
}

// ---- LogStream ---------------------------------------------------------------------------------

LogStream::LogStream(LogFileBuf* buf, const char* file_name, int mode) : std::ostream(buf), buf_(buf)
{
    // The out bit is always added, which is what lets overflow accept text.
    buf_->set_file(file_name, mode | AbstractFile::out);
}

LogStream::LogStream(LogFileBuf* buf) : std::ostream(buf), buf_(buf) {}

// The buffer's lock is held from here until the last LogEntry copy releases the Sentry, so one
// entry's text never mixes with another thread's.
LogStream::Sentry::Sentry(LogStream& stream) : stream_(&stream)
{
    if (stream.tie() && stream.good())
        stream.tie()->flush();
    good_ = stream.good();
    stream.buffer()->lock().enter();
}

LogStream::Sentry::~Sentry() { stream_->buffer()->lock().leave(); }

LogStream& default_log_stream()
{
    // Initialised once, even when several threads ask at the same time. The name is the module
    // path's stem plus ".log", or "_velto.log" when the path is unknown. The file is opened
    // truncated, and the stream is never deleted.
    static LogStream* stream = [] {
        std::string exe = platform::module_path();
        std::string name = exe.empty() ? std::string("_velto") : std::string(split_path(exe).stem);
        name += ".log";
        return new LogStream(new LogFileBuf, name.c_str(), AbstractFile::trunc);
    }();
    return *stream;
}

LogStream* default_log_stream_getter() { return &default_log_stream(); }

// ---- LogChannel --------------------------------------------------------------------------------

LogChannel::LogChannel(LogStream* stream, int flags, int level)
    : stream_(stream), getter_(nullptr), name_(nullptr), levels_(nullptr), kind_(kind_of(flags)), level_(level)
{}

// Bound to the default log only at the first passing entry, through the getter.
LogChannel::LogChannel(const char* name, int flags, int level) : LogChannel(nullptr, name, flags, level)
{
    getter_ = &default_log_stream_getter;
}

LogChannel::LogChannel(LogStream* stream, const char* name, int flags, int level)
    : stream_(stream), getter_(nullptr), name_(nullptr), levels_(nullptr), kind_(kind_of(flags)), level_(level)
{
    if (!name)
        return;
    // name_ points at a string literal, and levels_ at the fixed record.
    if (std::strcmp(name, "!") == 0 || std::strcmp(name, "*") == 0) {
        name_ = std::strcmp(name, "!") == 0 ? "!" : "*";
        levels_ = find_log_levels(name);
        return;
    }
    // name_ points at the table's key string, which lives as long as its entry.
    auto [key, levels] = table_entry(name, true);
    name_ = key->c_str();
    levels_ = levels;
}

// The gate is checked first: a gate threshold of 0 for warnings rejects every warning of level 1,
// whatever the channel's own record says. Nameless channels use "*".
bool LogChannel::is_enabled(Kind kind, int level) const
{
    const LevelTables& t = tables();
    if (!t.gate.passes(kind, level))
        return false;
    return (levels_ ? *levels_ : t.defaults).passes(kind, level);
}

LogEntry LogChannel::begin_entry(int level)
{
    ensure_config_read();
    // A thread that is writing out a log buffer gets empty entries before any gating.
    if (t_writing_log || !is_enabled(kind_, level))
        return {};
    return open_entry(name_ ? name_ : "", level);
}

LogEntry LogChannel::begin_entry(const char* name, int level)
{
    ensure_config_read();
    if (t_writing_log)
        return {};
    {
        platform::CriticalSectionGuard guard(global_lock());
        const LevelTables& t = tables();
        // A name without a record falls back to "*", and no record is created for it.
        const LogLevels* own = name ? table_entry(name, false).second : nullptr;
        if (!t.gate.passes(kind_, level) || !(own ? *own : t.defaults).passes(kind_, level))
            return {};
    }
    return open_entry(name ? name : "", level);
}

// The stream is bound once, under the global lock. The getter's answer is stored, so later entries
// skip the getter.
LogEntry LogChannel::open_entry(const char* name, int level)
{
    LogStream* stream = nullptr;
    {
        platform::CriticalSectionGuard guard(global_lock());
        stream = stream_.load();
        if (!stream && getter_) {
            stream = getter_();
            stream_.store(stream);
        }
    }
    // A channel with neither a stream nor a getter only gives empty entries.
    if (!stream)
        return {};
    // The buffer's lock is taken after the global lock is released: a thread that waits for a
    // busy buffer holds nothing else, so a thread that logs inside its own entry never waits
    // for it.
    auto sentry = std::make_shared<LogStream::Sentry>(*stream);
    stream->buffer()->begin_entry(name, kind_, level);
    return LogEntry(stream, std::move(sentry));
}

const char* LogChannel::file_name() const
{
    LogStream* stream = stream_.load();
    return stream ? stream->buffer()->file_name() : nullptr;
}

// The entry is returned open, so the caller can append more text; its lock is held until the last
// copy goes.
LogEntry log_line(LogChannel& channel, const char* text)
{
    LogEntry entry = channel.entry();
    if (entry && text)
        entry << text;
    return entry;
}

LogEntry log_line(LogChannel& channel, const std::string& text) { return log_line(channel, text.c_str()); }

void log_error_info(LogEntry& entry, const ErrorInfo& info)
{
    if (!entry)
        return;
    // A fixed buffer of 4096 chars, so a longer description is cut short.
    char text[4096];
    info.describe(text, sizeof text);
    entry << text;
}

// ---- The channels of the library ---------------------------------------------------------------

constinit LogChannel error_log(1, 0);
// Flags 1, 2 and 4 give the error, warning and message kinds, all at level 0. constinit makes them
// usable from other static initialisers.
constinit LogChannel warning_log(2, 0);
constinit LogChannel message_log(4, 0);

namespace {
// Named channels made on first use and kept to the end of the process.
LogChannel& lasting_channel(LogChannel* channel) { return *channel; }
}  // namespace

// All three "velto.io" channels share one table record, because each constructor finds the record
// that the first one created.
LogChannel& io_error_channel()
{
    static LogChannel& c = lasting_channel(new LogChannel("velto.io", 1, 0));
    return c;
}
LogChannel& io_warning_channel()
{
    static LogChannel& c = lasting_channel(new LogChannel("velto.io", 2, 0));
    return c;
}
LogChannel& io_message_channel()
{
    static LogChannel& c = lasting_channel(new LogChannel("velto.io", 4, 0));
    return c;
}
LogChannel& exception_channel()
{
    static LogChannel& c = lasting_channel(new LogChannel("exception", 1, 0));
    return c;
}
LogChannel& assertion_channel()
{
    static LogChannel& c = lasting_channel(new LogChannel("assertion", 1, 0));
    return c;
}

LogChannel& object_trace_channel()
{
    // Its buffer has no file, so the open mode lacks out and overflow refuses every character.
    // Entries still pass gating and take the buffer's lock.
    static auto* channel = new LogChannel(new LogStream(new LogFileBuf), 4, 0);
    return *channel;
}

}  // namespace velto
