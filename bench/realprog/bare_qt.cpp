// SPDX-License-Identifier: MIT
// A bare Qt 6 Widgets window, the yardstick for the real program's start-up
// and memory: one widget of the given size that paints itself white and,
// after its first paint, stays up for LINGER_MS milliseconds (so that an
// outside observer can see the picture and read the process's memory), then
// exits. Usage: bare_qt WIDTH HEIGHT [LINGER_MS]
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class White : public QWidget {
 public:
  explicit White(int lingerMs) : lingerMs_(lingerMs) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (painted_) return;
    painted_ = true;
    // The picture reaches the screen once this handler has returned.
    QTimer::singleShot(lingerMs_, qApp, &QCoreApplication::quit);
  }

 private:
  int lingerMs_;
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT [LINGER_MS]\n", argv[0]);
    return 2;
  }
  const int cx = std::atoi(argv[1]), cy = std::atoi(argv[2]);
  const int linger = argc == 4 ? std::atoi(argv[3]) : 0;
  if (cx <= 0 || cy <= 0 || linger < 0) {
    std::fprintf(stderr, "%s: bad size or linger time\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  White w(linger);
  w.setWindowTitle("bare_qt");
  w.resize(cx, cy);
  w.show();
  return app.exec();
}
