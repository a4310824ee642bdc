#pragma once

// What the record editor tests share over the editor under test: answers of its queries port, the
// editor as a test opens it (its work and its closing recorded) and loads it, the footer's refusal,
// and running the work the editor started.

#include "ScreenFixture.h"

#include "vt/task.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ziverur_tests {

template <class PageT> class EditorTest : public ScreenTest {
protected:
    // The port the editor reads its choices from ("IYardQueries").
    explicit EditorTest(std::string queriesPort) : m_queriesPort(std::move(queriesPort)) {}

    void Answer(const std::string& operation, const std::string& json) {
        relay.Transport->Value(m_queriesPort, operation, json);
    }
    // Answers of the port the order, booking and quote editors read charge codes and a party's people
    // through.
    void AnswerCharged(const std::string& operation, const std::string& json) {
        relay.Transport->Value("IChargedRecordQueries", operation, json);
    }
    // The editor with every task it starts kept in `work` and every close in `closed`.
    std::shared_ptr<PageT> Watched(std::shared_ptr<PageT> page) {
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->Closed.Add([this](bool changed) { closed.push_back(changed); });
        return page;
    }
    // The editor once its load finished.
    static std::shared_ptr<PageT> Load(std::shared_ptr<PageT> page) {
        page->LoadAsync().GetResult();
        return page;
    }
    static std::string Footer(PageT& page) { return page.Refusal().value_or(""); }
    // Waits for the work started so far, in the order it started; work it starts meanwhile runs too.
    void RunWork() {
        for (size_t i = 0; i < work.size(); ++i)
            work[i].GetResult();
        work.clear();
    }

    std::vector<vt::Task<>> work;
    std::vector<bool> closed;

private:
    std::string m_queriesPort;
};

} // namespace ziverur_tests
