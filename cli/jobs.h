// The threads --batch uses without --jobs: the CPUs this process may run on
// (its affinity: taskset, cpusets), and no more than a cgroup CPU quota
// allows (containers), so that a process held to 3 CPUs starts 3 threads
// on a machine of 64.
#ifndef PELLICORDE_CLI_JOBS_H
#define PELLICORDE_CLI_JOBS_H

#include <string>

// At least 1.
unsigned DefaultJobs();

// The CPUs the cgroup quotas of a process allow, rounded up; 0 when none
// is set. `root` is where the cgroup file systems are mounted
// (/sys/fs/cgroup), `membership` the text of /proc/self/cgroup. A quota
// anywhere on the way up counts: cgroup v2's cpu.max ("150000 100000";
// "max ..." is none) and v1's cpu.cfs_quota_us over cpu.cfs_period_us.
unsigned CgroupCpuLimit(const std::string& root, const std::string& membership);

#endif
