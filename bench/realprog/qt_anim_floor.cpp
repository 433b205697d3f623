// SPDX-License-Identifier: MIT
// What an animation costs in Qt 6 Widgets itself: the least CPU that any
// program built on it spends to show the animation dialog's work. A bare
// dialog of the animation dialog's layout (in the same dialog units, from
// the same font) holds a read-out label and an opaque painted area of the
// animation control's size; a precise 50 ms timer, 200 times, sets the
// read-out to the time with four decimals and repaints the area, which
// draws a square at a new place on its own image, as the control does.
// Prints the process's CPU time (all threads) over the 200 ticks in percent
// of one core:
//   anim_floor cpu_percent_of_core=... over_s=... ticks=200
// Usage: qt_anim_floor [START_DELAY_MS]
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The animation control: an image of its own, drawn anew and shown on
// every repaint.
class Area : public QWidget {
 public:
  explicit Area(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
  void Step() {
    ++step_;
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { image_ = QImage(size(), QImage::Format_RGB32); }
  void paintEvent(QPaintEvent*) override {
    image_.fill(palette().color(QPalette::Window));
    const int side = std::max(2, height() / 8);
    const int x = (step_ * 3) % std::max(1, width() - side), y = (step_ * 2) % std::max(1, height() - side);
    QPainter(&image_).fillRect(x, y, side, side, Qt::black);
    QPainter(this).drawImage(0, 0, image_);
  }

 private:
  QImage image_;
  int step_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int delay = argc > 1 ? std::atoi(argv[1]) : 1000;
  QApplication app(argc, argv);
  const QFontMetrics fm(QApplication::font());
  const int cw = fm.averageCharWidth(), ch = fm.height();
  // Dialog units: a quarter of the average character width across, an
  // eighth of the character height down.
  const auto rect = [&](int x, int y, int w, int h, int dialogH) {
    return QRect(x * cw / 4, (dialogH - y - h) * ch / 8, w * cw / 4, h * ch / 8);
  };
  constexpr int kDialogW = 155, kDialogH = 142;
  QWidget dialog;
  dialog.setWindowTitle("qt_anim_floor");
  dialog.resize(kDialogW * cw / 4, kDialogH * ch / 8);
  QLabel caption("Current Time:", &dialog);
  caption.setGeometry(rect(9, 35, 62, 8, kDialogH));
  caption.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QLabel readout(&dialog);
  readout.setGeometry(rect(75, 35, 40, 8, kDialogH));
  readout.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Area area(&dialog);
  area.setGeometry(rect(32, 51, 92, 69, kDialogH));
  dialog.show();

  int ticks = 0;
  double cpu0 = 0;
  std::chrono::steady_clock::time_point wall0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    readout.setText(QString::asprintf("%.4f", ticks * 0.05));
    area.Step();
    if (ticks < 200) return;
    timer.stop();
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("anim_floor cpu_percent_of_core=%.3f over_s=%.2f ticks=%d\n", cpu / wall * 100, wall, ticks);
    std::fflush(stdout);
    app.quit();
  });
  QTimer::singleShot(delay, [&] {
    cpu0 = CpuSeconds();
    wall0 = std::chrono::steady_clock::now();
    timer.start(50);
  });
  return app.exec();
}
