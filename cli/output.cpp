#include "output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"

namespace {

// Descriptors kept free for everything else a run opens.
constexpr rlim_t kSpareDescriptors = 64;

bool EndsInSlash(const std::string& path) { return !path.empty() && path.back() == '/'; }

// A failed stat() counts as no directory, so a name that does not exist yet passes on to the later
// checks.
bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

pcdfile::Durability DurabilityOf(const OutputPolicy& policy) {
    return policy.sync ? pcdfile::Durability::kSynced : pcdfile::Durability::kAtomicOnly;
}

std::string Explain(const std::string& path, int error, const char* refused) {
    const std::string where = "cannot write '" + path + "': ";
    if (error == EISDIR) return where + "it is a directory; give a file name";
    if (refused != nullptr && *refused != '\0') {
        struct stat info;
        const bool link = lstat(refused, &info) == 0 && S_ISLNK(info.st_mode);
        return where + (link ? "not following the link '" : "not writing '") + refused +
               (link ? "' of another user" : "', which belongs to another user") +
               " in a sticky, world-writable directory";
    }
    return where + std::strerror(error);
}

// A name ending in '/' is refused before anything is looked up through it.
bool SlashRefused(const std::string& target, std::string* error) {
    if (!EndsInSlash(target)) return false;
    *error = IsDirectory(target)
                 ? "cannot write '" + target + "': it is a directory; give a file name"
                 : "cannot write '" + target + "': a name ending in '/' names a directory";
    return true;
}

// Makes the content through `produce` into fd, which is truncated at the
// first bytes when `truncate` is set. The pieces are gathered into writes
// of up to kGathered bytes: a producer hands on many small ones (libpng a
// few per chunk), and a small file is then one write, as a whole one is.
// False with *error set.
constexpr std::size_t kGathered = 64 * 1024;

bool Produce(int fd, bool truncate, const ContentProducer& produce, const std::string& shown,
             std::string* error) {
    int failure = 0;
    bool first = true;
    std::string gathered;
    const auto put = [&](const char* data, std::size_t size) {
        if (first && truncate && ftruncate(fd, 0) != 0) {
            failure = errno;
            return false;
        }
        first = false;
        if (!WriteAll(fd, data, size)) {
            failure = errno;
            return false;
        }
        return true;
    };
    const auto flush = [&] {
        const bool ok = put(gathered.data(), gathered.size());
        gathered.clear();
        return ok;
    };
    const ContentWrite write = [&](const char* data, std::size_t size) {
        if (gathered.size() + size > kGathered && !gathered.empty() && !flush()) return false;
        if (size >= kGathered) return put(data, size);
        gathered.append(data, size);
        return true;
    };
    // The last bytes, and for empty content the truncation.
    if (produce(write, error) && ((gathered.empty() && !first) || flush())) return true;
    if (failure != 0) *error = Explain(shown, failure, nullptr);
    return false;
}

// Writes a target that is not replaced (a FIFO, a device, a file in a
// directory that takes no new file) through the descriptor Open found.
bool WriteInPlace(const pcdfile::AtomicFile& file, bool truncate, const ContentProducer& produce,
                  const std::string& shown, std::string* error) {
    const int fd = file.OpenExisting(0);
    if (fd < 0) {
        *error = Explain(shown, errno, nullptr);
        return false;
    }
    bool ok = Produce(fd, truncate, produce, shown, error);
    if (close(fd) != 0 && ok) {
        ok = false;
        *error = Explain(shown, errno, nullptr);
    }
    return ok;
}

// The content of a target to be replaced or made, on its way: held in
// memory up to kGathered bytes, so that a small file is made, written and
// put in place in one go (named from the start when it replaces one, the
// signals held meanwhile); past that the new file is started, unnamed, and
// written as the pieces come (or, where the directory takes no new file,
// the existing one is written in place, truncated at the first bytes).
class Outgoing {
public:
    Outgoing(pcdfile::AtomicFile* file, const std::string& shown,
             pcdfile::Durability durability, pcdfile::CleanedDirectories* cleaned)
        : file_(file), shown_(shown), durability_(durability), cleaned_(cleaned) {}
    ~Outgoing() {
        if (inPlace_ >= 0) close(inPlace_);
    }

    // A piece of the content; false with failure() set.
    bool Put(const char* data, std::size_t size) {
        if (fd_ < 0 && gathered_.size() + size <= kGathered) {
            gathered_.append(data, size);
            return true;
        }
        if (fd_ < 0 && !Spill(pcdfile::AtomicFile::Naming::kUnnamedWherePossible)) return false;
        if (gathered_.size() + size > kGathered && !Flush()) return false;
        if (size >= kGathered) return Write(data, size);
        gathered_.append(data, size);
        return true;
    }

    // Once the content is complete: the file in place. False with
    // failure() and message() set.
    bool Finish() {
        if (fd_ < 0) {
            // Stale temporaries go first, so that the signals need not wait
            // for the directory to be read.
            pcdfile::CleanedDirectories once;
            if (!cleaned_) cleaned_ = &once;
            const bool replaces = file_->replaces();
            if (replaces) file_->RemoveStaleBeside(cleaned_);
            // A replacement has a name of ours from Start to Commit: no
            // signal may end the process in between. A new file has none,
            // unless the file system refused to make it unnamed.
            std::optional<pcdfile::HeldSignals> held;
            if (replaces) held.emplace();
            if (!Spill(pcdfile::AtomicFile::Naming::kNamedForAReplacement)) {
                file_->Discard();
                return false;
            }
            if (!held && file_->fd() >= 0 && !file_->unnamed()) held.emplace();
            if (!Flush()) {
                file_->Discard();
                return false;
            }
            return Done();
        }
        if (!Flush()) {
            file_->Discard();
            return false;
        }
        return Done();
    }

    bool failed() const { return failure_ != 0; }
    int failure() const { return failure_; }
    std::string message() const { return Explain(shown_, failure_, nullptr); }

private:
    // Starts the destination and writes what was gathered.
    bool Spill(pcdfile::AtomicFile::Naming naming) {
        pcdfile::AtomicFile::Opened opened;
        const int error = file_->Start(&opened, naming);
        if (error != 0) return Fail(error);
        if (opened == pcdfile::AtomicFile::Opened::kNoTemporary) {
            inPlace_ = file_->OpenExisting(0);
            if (inPlace_ < 0 || ftruncate(inPlace_, 0) != 0) return Fail(errno);
            fd_ = inPlace_;
        } else {
            fd_ = file_->fd();
        }
        return true;
    }

    bool Flush() {
        const bool ok = gathered_.empty() || Write(gathered_.data(), gathered_.size());
        gathered_.clear();
        return ok;
    }

    bool Write(const char* data, std::size_t size) {
        return WriteAll(fd_, data, size) || Fail(errno);
    }

    bool Done() {
        if (inPlace_ >= 0) {
            const int fd = inPlace_;
            inPlace_ = -1;
            return close(fd) == 0 || Fail(errno);
        }
        const int error = file_->Commit(cleaned_, durability_);
        return error == 0 || Fail(error);
    }

    bool Fail(int error) {
        failure_ = error;
        errno = error;
        return false;
    }

    pcdfile::AtomicFile* file_;
    const std::string& shown_;
    pcdfile::Durability durability_;
    pcdfile::CleanedDirectories* cleaned_;
    std::string gathered_;
    int fd_ = -1;       // where the content goes once started
    int inPlace_ = -1;  // the existing file, written in place
    int failure_ = 0;
};

ContentProducer Whole(const std::string& content) {
    return [&content](const ContentWrite& write, std::string*) {
        return write(content.data(), content.size());
    };
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write() may take only part of the data: with 10 bytes asked and 4 taken, the loop goes
        // on with the last 6. A size of 0 succeeds without a call.
        ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        // A zero return sets no errno and could repeat forever, so it becomes EIO for callers that
        // read errno.
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool WriteStdout(const std::string& content, std::string* error) {
    if (WriteAll(STDOUT_FILENO, content.data(), content.size())) return true;
    *error = std::string("cannot write standard output: ") + std::strerror(errno);
    return false;
}

bool WriteOutputFile(const std::string& target, const std::string& content,
                     const OutputPolicy& policy, std::string* error) {
    return WriteOutputFile(target, Whole(content), policy, error);
}

bool WriteOutputFile(const std::string& target, const ContentProducer& produce,
                     const OutputPolicy& policy, std::string* error) {
    if (SlashRefused(target, error)) return false;
    pcdfile::AtomicFile file;
    pcdfile::AtomicFile::Opened opened;
    int failure = file.Look(target.c_str(), &opened, policy.directories);
    if (failure != 0) {
        *error = Explain(target, failure, file.refused());
        errno = failure;  // for the caller: a lack of descriptors is tried again
        return false;
    }
    if (opened == pcdfile::AtomicFile::Opened::kNotRegular)
        return WriteInPlace(file, false, produce, target, error);  // a FIFO's reader, a device
    Outgoing outgoing(&file, target, DurabilityOf(policy), policy.cleaned);
    const ContentWrite write = [&outgoing](const char* data, std::size_t size) {
        return outgoing.Put(data, size);
    };
    if (!produce(write, error)) {
        failure = outgoing.failed() ? outgoing.failure() : errno;
        if (outgoing.failed()) *error = outgoing.message();
        file.Discard();
        errno = failure;
        return false;
    }
    if (!outgoing.Finish()) {
        *error = outgoing.message();
        errno = outgoing.failure();
        return false;
    }
    return true;
}

struct OutputSet::Staged {
    std::string target;
    pcdfile::AtomicFile file;
    bool inPlace = false;  // not replaceable: written at Commit, as WriteOutputFile does
    std::string content;   // for inPlace only
};

OutputSet::OutputSet(const OutputPolicy& policy) : policy_(policy) {}

OutputSet::~OutputSet() {
    staged_.clear();  // their temporaries go while their directories are open
    for (int fd : directories_) close(fd);
}

int OutputSet::DirectoryFor(int walkedDirfd) {
    struct stat walked, known;
    if (fstat(walkedDirfd, &walked) == 0) {
        for (int fd : directories_) {
            if (fstat(fd, &known) == 0 && known.st_dev == walked.st_dev &&
                known.st_ino == walked.st_ino) {
                close(walkedDirfd);
                return fd;
            }
        }
    }
    try {
        directories_.push_back(walkedDirfd);
    } catch (...) {
        close(walkedDirfd);
        throw;
    }
    return walkedDirfd;
}

bool OutputSet::Stage(const std::string& target, const std::string& content,
                      std::string* error) {
    if (SlashRefused(target, error)) return false;
    std::unique_ptr<Staged> staged(new Staged);
    staged->target = target;
    pcdfile::WalkedPath walked;
    int failure = walked.Walk(target.c_str());
    if (failure == 0 && walked.kind() == pcdfile::TargetKind::kDirectory) failure = EISDIR;
    if (failure != 0) {
        *error = Explain(target, failure, walked.refused());
        errno = failure;
        return false;
    }
    const bool exists = walked.kind() == pcdfile::TargetKind::kRegular;
    if (walked.kind() == pcdfile::TargetKind::kOther) {
        staged->inPlace = true;
    } else {
        const struct stat info = walked.info();
        const std::string name = walked.name();
        const int dir = DirectoryFor(walked.Release());
        failure = staged->file.Begin(dir, name.c_str(), exists ? &info : nullptr);
        if (failure == EACCES || failure == EPERM || failure == EROFS) {
            if (!exists) {
                *error = Explain(target, failure, nullptr);
                return false;
            }
            staged->inPlace = true;
        } else if (failure != 0) {
            *error = Explain(target, failure, nullptr);
            return false;
        }
    }
    if (staged->inPlace) {
        staged->content = content;
    } else {
        if (!WriteAll(staged->file.fd(), content.data(), content.size())) {
            *error = Explain(target, errno, nullptr);
            return false;
        }
        // Beyond the descriptor budget a file waits under a temporary name.
        if (!budgetRead_) {
            struct rlimit limit;
            rlim_t usable = 0;
            if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > kSpareDescriptors)
                usable = limit.rlim_cur == RLIM_INFINITY ? 1 << 20
                                                         : limit.rlim_cur - kSpareDescriptors;
            descriptorBudget_ = static_cast<std::size_t>(usable / 2);
            budgetRead_ = true;
        }
        if (openFiles_ < descriptorBudget_) {
            ++openFiles_;
        } else if ((failure = staged->file.Park(DurabilityOf(policy_))) != 0) {
            *error = Explain(target, failure, nullptr);
            return false;
        }
    }
    staged_.push_back(std::move(staged));
    return true;
}

bool OutputSet::Commit(std::string* error) {
    // Every file gets its temporary name first, so that what a SIGKILL can
    // split is only the run of renames; other signals wait until it is over.
    for (const std::unique_ptr<Staged>& staged : staged_) {
        if (staged->inPlace || staged->file.fd() < 0) continue;
        const int failure = staged->file.Park(DurabilityOf(policy_));
        if (failure != 0) {
            *error = Explain(staged->target, failure, nullptr);
            errno = failure;
            return false;
        }
    }
    // Stale temporaries are looked for once the renames are done.
    pcdfile::CleanedDirectories notYet;
    for (int fd : directories_) notYet.FirstVisit(fd);
    {
        const pcdfile::HeldSignals held;
        for (const std::unique_ptr<Staged>& staged : staged_) {
            if (staged->inPlace) continue;
            const int failure = staged->file.SwapIn();
            if (failure != 0) {
                *error = Explain(staged->target, failure, nullptr);
                errno = failure;
                return false;
            }
        }
    }
    // The replaced files go, and the directories are synced, after the swaps.
    for (const std::unique_ptr<Staged>& staged : staged_) {
        if (staged->inPlace) continue;
        const int failure = staged->file.Commit(&notYet, DurabilityOf(policy_));
        if (failure != 0) {
            *error = Explain(staged->target, failure, nullptr);
            errno = failure;
            return false;
        }
    }
    for (int fd : directories_)
        if (policy_.cleaned == nullptr || policy_.cleaned->FirstVisit(fd))
            pcdfile::RemoveStaleTemporaries(fd);
    // Files that are not replaced (FIFOs, a read-only directory) last.
    for (const std::unique_ptr<Staged>& staged : staged_) {
        if (staged->inPlace && !WriteOutputFile(staged->target, staged->content, policy_, error))
            return false;
    }
    staged_.clear();
    return true;
}
