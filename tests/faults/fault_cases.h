// For each encoder stage's fault, inputs and options whose symbols go
// through the faulty step.
#ifndef PELLICORDE_TESTS_FAULTS_FAULT_CASES_H
#define PELLICORDE_TESTS_FAULTS_FAULT_CASES_H

#include <pellicorde/pcd.h>

#include <string>
#include <vector>

#include "fault_hooks.h"

namespace faults_test {

struct FaultCase {
    pcd::FaultStage stage;
    const char* name;
    std::string input;
    void (*options)(pcd_options*);  // on top of the defaults; null: none
};

std::vector<FaultCase> FaultCases();

}  // namespace faults_test

#endif
