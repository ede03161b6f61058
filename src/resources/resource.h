#pragma once
// Resources: objects a loader builds from a type key, a file path and an options text. A resource
// tells how much memory its content holds, whether the load failed, whether its content is still
// shared beyond it, and reloads itself when its files change on the disk.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::resources {

class Resource {
public:
    // path: what the loader was given (the localised path when a localiser is set).
    Resource(const std::string& path, const std::string& options);
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Bytes held by the content.
    virtual std::uint32_t get_size() const;
    // True when the resource holds no content (its load failed).
    virtual bool is_empty() const;
    // True while the content is shared beyond the resource and must not be released.
    virtual bool is_in_use() const;
    // Checks the resource's file watches; a changed file reloads the content in place.
    virtual void check_file_changed();

    const std::string& path() const { return path_; }
    const std::string& options() const { return options_; }

private:
    std::string path_;
    std::string options_;
};

// Builds the resources of one type key. A loader keeps no state: one object serves every request
// of its type from any thread. A failed load gives an empty resource rather than an exception.
class ResourceLoader {
public:
    virtual ~ResourceLoader();
    virtual boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) = 0;
};

// The path of the copy of a file for the current language.
class PathLocalizer {
public:
    virtual ~PathLocalizer();
    virtual std::string localize(const std::string& path) = 0;
};

// The id every container keyed by resource uses: type + "_f?_" + file + "_o?_" + options.
std::string make_resource_id(const std::string& type, const std::string& file, const std::string& options);

// Identifies a resource; descriptors order by id (byte-wise, a prefix first).
struct ResourceDesc {
    ResourceDesc() = default;
    ResourceDesc(std::string type, std::string file, std::string options);

    // Computes the id again from the other three fields (after they were read from a file).
    void update_id() { id = make_resource_id(type, file, options); }

    std::string type;
    std::string file;  // as requested, before localisation
    std::string options;
    std::string id;
};

struct ResourceDescLess {
    bool operator()(const ResourceDesc& a, const ResourceDesc& b) const { return a.id < b.id; }
};

// Watches one file's last-write time. A file that disappears counts as a change (its time becomes
// 0), and so does its reappearance. Files that exist only inside an archive have the time 0.
class FileWatch {
public:
    // Stores the path and, when it is not empty, takes the file's current last-write time.
    void set_path(const std::string& path);
    // Replaces the call-back.
    void set_callback(const boost::function<void()>& callback);
    // Calls the call-back once when the file's last-write time differs from the one stored, and
    // stores the new time. Nothing happens for an empty path.
    void check();

    const std::string& path() const { return path_; }
    std::uint64_t last_write_time() const { return last_write_time_; }

private:
    boost::function<void()> callback_;
    std::string path_;
    std::uint64_t last_write_time_ = 0;
};

}  // namespace velto::resources
