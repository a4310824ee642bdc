#pragma once

// Sets a flag for the life of a scope, clearing it also when the scope is left by an exception: an
// editor's "filling" or "loading" flag, which its selection handlers read to stay quiet meanwhile.

namespace Vantrel::Ziverur::Presentation {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace Vantrel::Ziverur::Presentation
