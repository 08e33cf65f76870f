// tests/support/stubProgram.h
// Stand-in programs of the "~" protocol, written into a directory that is then put on the path.
#ifndef VQ_TESTS_STUBPROGRAM_H
#define VQ_TESTS_STUBPROGRAM_H

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

// Each records its name, argument count, inherited depth and arguments in calls.txt and copies
// "_rs.val" as it found it to rs_seen.val; then vqstub copies reply.val to "_rs.val" and prints
// a line, vqfail exits with status 1, and vqsilent exits with status 0 without writing.
inline void installStubPrograms(const std::string& crStrDirAg) {
    static const char kScript[] =
        "#!/bin/sh\n"
        "name=${0##*/}\n"
        "{ echo \"$name argc=$# depth=$VQ_CHILD_DEPTH\"; for a in \"$@\"; do echo \"[$a]\"; done; }"
        " >> calls.txt\n"
        "cp _rs.val rs_seen.val 2>/dev/null\n"
        "case $name in vqfail) exit 1 ;; vqsilent) exit 0 ;; esac\n"
        "cp reply.val _rs.val\n"
        "echo \"$name done\"\n";
    for (const char* pchName : {"vqstub", "vqfail", "vqsilent"}) {
        const std::string strPath = crStrDirAg + "/" + pchName;
        std::ofstream(strPath) << kScript;
        chmod(strPath.c_str(), 0755);
    }
}

// The stubs' directory first, then the system's, so the calls find them by name.
inline void putOnPath(const std::string& crStrDirAg) {
    setenv("PATH", (crStrDirAg + ":/usr/bin:/bin").c_str(), 1);
}

#endif
