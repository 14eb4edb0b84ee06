/* pcd_status_name called as a C program calls it: with any int. */
#include <pellicorde/pcd.h>

const char* capi_test_status_name_of(int value) { return pcd_status_name((pcd_status)value); }
