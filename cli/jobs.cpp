/*
 * Works out how many threads to start from the CPUs the process may use and the CPU quotas of its
 * cgroups. DefaultJobs takes the CPU count first and lets CgroupCpuLimit only lower it.
 * CgroupCpuLimit goes through the membership lines, and for each that matters climbs from the
 * process's own group to the mount point, keeping the smallest limit found. Throughout, 0 stands
 * for no limit, so it must not take part in a plain minimum.
 */
#include "jobs.h"

#include <sched.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, which the callers' parsing turns into no
// limit.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rounds up, so 150000 over 100000 gives 2 and a quota below one CPU still gives 1. A quota of -1,
// v1's way of saying unlimited, gives 0.
unsigned CpusOf(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<unsigned>((quota + period - 1) / period);
}

// The lowest limit of the quota files in dir and each directory above it,
// down to base (0 = none).
template <class ReadQuota>
unsigned LowestOnTheWayUp(const std::string& base, std::string path, ReadQuota read) {
    unsigned lowest = 0;
    for (;;) {
        const unsigned cpus = read(base + path);
        if (cpus != 0 && (lowest == 0 || cpus < lowest)) lowest = cpus;
        if (path.empty() || path == "/") break;
        const std::size_t slash = path.rfind('/');
        // "/a/b" becomes "/a", then "/", which is read once before the loop ends.
        path = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    }
    return lowest;
}

unsigned Lower(unsigned a, unsigned b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return a < b ? a : b;
}

}  // namespace

unsigned CgroupCpuLimit(const std::string& root, const std::string& membership) {
    unsigned limit = 0;
    std::istringstream lines(membership);
    for (std::string line; std::getline(lines, line);) {
        // hierarchy-id:controllers:path
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // An empty controller list marks the v2 line, as in "0::/a".
        if (controllers.empty()) {
            limit = Lower(limit, LowestOnTheWayUp(root, path, [](const std::string& dir) {
                              std::istringstream max(ReadSmallFile(dir + "/cpu.max"));
                              std::string quota;
                              long long period = 0;
                              if (!(max >> quota >> period) || quota == "max") return 0u;
                              try {
                                  return CpusOf(std::stoll(quota), period);
                              } catch (...) {
                                  return 0u;
                              }
                          }));
            continue;
        }
        std::istringstream names(controllers);
        bool cpu = false;
        // Compares whole names, so "cpuset" and "cpuacct" do not count as "cpu".
        for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
        if (!cpu) continue;
        limit = Lower(limit, LowestOnTheWayUp(root + "/" + controllers, path,
                                              [](const std::string& dir) {
                                                  long long quota = 0, period = 0;
                                                  std::istringstream(ReadSmallFile(dir + "/cpu.cfs_quota_us")) >> quota;
                                                  std::istringstream(ReadSmallFile(dir + "/cpu.cfs_period_us")) >> period;
                                                  return CpusOf(quota, period);
                                              }));
    }
    return limit;
}

unsigned DefaultJobs() {
    unsigned cpus = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
    // The affinity call can fail, for one when the kernel's CPU mask is larger than cpu_set_t;
    // hardware_concurrency may itself return 0.
    if (cpus == 0) cpus = std::thread::hardware_concurrency();
    if (cpus == 0) cpus = 1;
    const unsigned quota = CgroupCpuLimit("/sys/fs/cgroup", ReadSmallFile("/proc/self/cgroup"));
    return quota != 0 && quota < cpus ? quota : cpus;
}
