// The editing history's bound: the oldest steps go first once there are too many or they hold
// too much, and what stays is undone and redone exactly, to the edge and no further.

#include <QTest>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "components/foundation/undo_history.h"

namespace {

// A step that says how much it holds and records what is done with it: +id for a redo, -id for
// an undo. Steps with the same non-zero merge key merge, adding up what they hold.
class TRecordedStep : public TUndoStep {
 public:
  TRecordedStep(int id, std::size_t size, std::vector<int>& log, int mergeKey = 0)
      : id_(id), size_(size), log_(log), mergeKey_(mergeKey) {}

  void Undo() override { log_.push_back(-id_); }
  void Redo() override { log_.push_back(id_); }
  bool MergeWith(const TUndoStep& later) override {
    const auto& next = static_cast<const TRecordedStep&>(later);
    if (mergeKey_ == 0 || next.mergeKey_ != mergeKey_)
      return false;
    size_ += next.size_;
    return true;
  }
  std::size_t Size() const override { return size_; }

 private:
  int id_;
  std::size_t size_;
  std::vector<int>& log_;
  int mergeKey_;
};

class TFailingStep : public TRecordedStep {
 public:
  using TRecordedStep::TRecordedStep;
  void Undo() override { throw std::runtime_error("undo failed"); }
};

}  // namespace

class UndoHistoryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void oldestStepsGoFirstAndTheRestUndoAndRedoExactly_data() {
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QList<int>>("sizes");  // of steps 1, 2, ... added in turn
    QTest::addColumn<QList<int>>("kept");   // the ids that stay, oldest first
    QTest::newRow("within both limits")
        << 5 << 1000 << QList<int>{10, 10, 10} << QList<int>{1, 2, 3};
    QTest::newRow("too many steps")
        << 3 << 1000 << QList<int>{10, 10, 10, 10, 10} << QList<int>{3, 4, 5};
    QTest::newRow("too many bytes")
        << 10 << 25 << QList<int>{10, 10, 10, 10, 10} << QList<int>{4, 5};
    QTest::newRow("exactly at both limits")
        << 3 << 30 << QList<int>{10, 10, 10} << QList<int>{1, 2, 3};
    QTest::newRow("a large step pushes out several")
        << 10 << 100 << QList<int>{10, 10, 10, 95} << QList<int>{4};
    QTest::newRow("the newest stays however large")
        << 10 << 100 << QList<int>{10, 500} << QList<int>{2};
  }

  void oldestStepsGoFirstAndTheRestUndoAndRedoExactly() {
    QFETCH(int, maxSteps);
    QFETCH(int, maxBytes);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, kept);
    std::vector<int> log;
    TUndoHistory history(nullptr);
    history.SetLimits(maxSteps, static_cast<std::size_t>(maxBytes));
    for (int i = 0; i < sizes.size(); ++i)
      history.Add(std::make_unique<TRecordedStep>(i + 1, sizes[i], log));
    QVERIFY(log.empty());  // added steps are done already

    std::size_t keptBytes = 0;
    for (const int id : kept)
      keptBytes += static_cast<std::size_t>(sizes[id - 1]);
    QCOMPARE(history.Count(), kept.size());
    QCOMPARE(history.Index(), kept.size());
    QCOMPARE(history.Bytes(), keptBytes);
    QCOMPARE(history.Dropped(), sizes.size() - kept.size());

    // Back to the oldest kept step and no further, then forward again.
    std::vector<int> expected;
    for (auto id = kept.rbegin(); id != kept.rend(); ++id)
      expected.push_back(-*id);
    for (const int id : kept)
      expected.push_back(id);
    for (int i = 0; i <= kept.size(); ++i)
      history.Undo();
    QVERIFY(!history.CanUndo());
    for (int i = 0; i <= kept.size(); ++i)
      history.Redo();
    QVERIFY(!history.CanRedo());
    QCOMPARE(log, expected);
  }

  void aStepThatGrowsByMergingPushesOutOlderOnes() {
    std::vector<int> log;
    TUndoHistory history(nullptr);
    history.SetLimits(10, 30);
    history.Add(std::make_unique<TRecordedStep>(1, 10, log));
    history.Add(std::make_unique<TRecordedStep>(2, 10, log, 7));
    history.Add(std::make_unique<TRecordedStep>(3, 10, log, 7));  // into step 2
    QCOMPARE(history.Count(), 2);
    QCOMPARE(history.Bytes(), std::size_t{30});
    history.Add(std::make_unique<TRecordedStep>(4, 5, log, 7));  // into step 2: 35 bytes
    QCOMPARE(history.Count(), 1);
    QCOMPARE(history.Bytes(), std::size_t{25});
    history.Undo();
    QCOMPARE(log, std::vector<int>{-2});
    QVERIFY(!history.CanUndo());
  }

  void undoneStepsAndTheirBytesGoWhenAnotherStepIsDone() {
    std::vector<int> log;
    TUndoHistory history(nullptr);
    for (int id = 1; id <= 3; ++id)
      history.Add(std::make_unique<TRecordedStep>(id, 10, log));
    history.Undo();
    history.Undo();
    history.Add(std::make_unique<TRecordedStep>(4, 10, log));
    QCOMPARE(history.Count(), 2);
    QCOMPARE(history.Bytes(), std::size_t{20});
    QVERIFY(!history.CanRedo());
  }

  void aFailingUndoReachesTheCallerAfterTheHistoryHasMovedPastTheStep() {
    std::vector<int> log;
    TUndoHistory history(nullptr);
    history.Add(std::make_unique<TRecordedStep>(1, 10, log));
    history.Add(std::make_unique<TFailingStep>(2, 10, log));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, history.Undo());
    QCOMPARE(history.Index(), 1);
    history.Undo();
    QCOMPARE(log, std::vector<int>{-1});
  }
};

QTEST_MAIN(UndoHistoryTest)
#include "undo_history_test.moc"
