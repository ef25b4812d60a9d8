#pragma once
// Sets (or, given nullptr, unsets) an environment variable for one test and restores the
// old value afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace bw::storetest {

class ScopedEnvVar final {
 public:
  ScopedEnvVar(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnvVar() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }
  ScopedEnvVar(const ScopedEnvVar&) = delete;
  ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};

}  // namespace bw::storetest
