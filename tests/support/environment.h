// tests/support/environment.h
// One environment variable set for the runs of one test; its previous value, or its absence,
// comes back afterwards.
#ifndef VQ_TESTS_ENVIRONMENT_H
#define VQ_TESTS_ENVIRONMENT_H

#include <cstdlib>
#include <string>

class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* pchNameAg, const std::string& crStrValueAg)
        : m_strName(pchNameAg) {
        const char* pchOld = std::getenv(pchNameAg);
        m_blHad = pchOld != nullptr;
        if (m_blHad) m_strOld = pchOld;
        setenv(pchNameAg, crStrValueAg.c_str(), 1);
    }
    ~ScopedEnvironmentVariable() {
        if (m_blHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else unsetenv(m_strName.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_strName;
    bool m_blHad;
    std::string m_strOld;
};

#endif
