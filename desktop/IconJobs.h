// The bookkeeping of item icons made apart from the UI thread: which items' icons wait, which
// are in the making, and whether the page is told when a making ends. No threads and no files.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

struct IconJob {
    std::string id;
    std::string spec;    // the expanded icon source
    std::string target;  // the item's cache file
    std::uint64_t number = 0;

    // Where the making writes the picture: beside the cache file, under a name of the job's own,
    // so that only the owner's thread ever puts a picture into the cache file.
    std::string Output() const;
};

enum class IconRequest {
    Queued,  // the page hears when the making ends
    Failed,  // nothing can be made; the page hears so
};

// What the page hears of an item when nothing more of its icon is being made.
enum class IconNotice {
    None,       // a newer job of the item tells instead
    AskAgain,   // the page asks for the cache file again: the picture just placed is there, or
                // what was put there while the making was forgotten
    NoPicture,  // the page shows that the item has no picture
};

// What becomes of a job that has ended.
struct IconJobEnd {
    bool keep = false;       // its picture goes into the cache file; otherwise it is thrown away
    bool tells = false;      // no newer job of the item waits or is in the making
    bool forgotten = false;  // whatever forgot the job has left the cache file as it should be

    // What the page hears once the picture has been placed in the cache file, or not.
    IconNotice Notice(bool placed) const;
};

class IconJobs {
public:
    // A request for the item's missing icon: a new job unless one of the item waits or is in the
    // making.
    void Request(const std::string& id, const std::string& spec, const std::string& target);
    // The item's icon is no longer wanted as it was (deleted, or made anew at once): its waiting
    // job is dropped and the one in the making is thrown away when it ends (which tells
    // AskAgain, so that a page still waiting asks for what the cache holds now).
    void Forget(const std::string& id);
    // The oldest waiting job, now in the making.
    std::optional<IconJob> Take();
    bool HasWaiting() const { return !waiting_.empty(); }
    // A job taken earlier has ended, with a picture written or not.
    IconJobEnd End(const IconJob& job, bool made);

private:
    bool IsWaiting(const std::string& id) const;
    bool IsMaking(const std::string& id, bool counted) const;

    struct Making {
        std::string id;
        bool forgotten = false;
    };
    std::deque<IconJob> waiting_;
    std::map<std::uint64_t, Making> making_;
    std::uint64_t lastNumber_ = 0;
};
