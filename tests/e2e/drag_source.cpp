// A stand-in for a file manager in the end-to-end tests: a small window that, once pressed and
// dragged, offers the files named on its command line through the toolkit's drag and drop, which
// on X11 is the XDND protocol between two X clients, as a file manager's drag is. Prints the
// action the target took ("copy", "move", "link" or "refused") once the drag has ended, and runs
// on until it is stopped.
//   e2e_drag_source FILE...

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class TDragSource : public QWidget {
 public:
  explicit TDragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(200, 150);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) || dragged_ ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance())
      return;
    dragged_ = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const char* name = action == Qt::CopyAction   ? "copy"
                       : action == Qt::MoveAction ? "move"
                       : action == Qt::LinkAction ? "link"
                                                  : "refused";
    std::printf("%s\n", name);
    std::fflush(stdout);
    // Running on, as a file manager does: the target asks for the files' names only after the
    // drop, when the drag has already returned here.
  }

 private:
  QList<QUrl> urls_;
  QPoint pressedAt_;
  bool dragged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QList<QUrl> urls;
  for (int i = 1; i < argc; ++i)
    urls.append(QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath()));
  TDragSource source(urls);
  source.move(0, 0);
  source.show();
  return application.exec();
}
