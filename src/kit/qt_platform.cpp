#include <QBuffer>
#include <QCoreApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRasterWindow>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <cmath>

#include "kit/qt.h"
#include "kit/window.h"

namespace kit {

namespace {

// How long after a show what waits for the window's frame to be shown waits at the most.
constexpr std::chrono::milliseconds FRAME_SHOWN_AT_THE_LATEST{1000};

Modifiers mods_of(Qt::KeyboardModifiers m) {
  Modifiers r;
  r.control = m & Qt::ControlModifier;
  r.alt = m & Qt::AltModifier;
  r.shift = m & Qt::ShiftModifier;
  r.platform = m & Qt::MetaModifier;
  return r;
}

std::optional<Keystroke> keystroke_of(const QKeyEvent* e) {
  Keystroke k;
  k.mods = mods_of(e->modifiers());
  int key = e->key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: k.key = "enter"; break;
    case Qt::Key_Escape: k.key = "escape"; break;
    case Qt::Key_Tab: k.key = "tab"; break;
    case Qt::Key_Backtab:
      k.key = "tab";
      k.mods.shift = true;
      break;
    case Qt::Key_Backspace: k.key = "backspace"; break;
    case Qt::Key_Delete: k.key = "delete"; break;
    case Qt::Key_Insert: k.key = "insert"; break;
    case Qt::Key_Up: k.key = "up"; break;
    case Qt::Key_Down: k.key = "down"; break;
    case Qt::Key_Left: k.key = "left"; break;
    case Qt::Key_Right: k.key = "right"; break;
    case Qt::Key_Home: k.key = "home"; break;
    case Qt::Key_End: k.key = "end"; break;
    case Qt::Key_PageUp: k.key = "pageup"; break;
    case Qt::Key_PageDown: k.key = "pagedown"; break;
    case Qt::Key_Space: k.key = "space"; break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return std::nullopt;
    default:
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        k.key = "f" + std::to_string(key - Qt::Key_F1 + 1);
      } else if (key > 0 && key < 0x110000) {
        // Qt names the key by the character its shift level produces ("?", "+"); letters
        // come upper case.
        char32_t cp = static_cast<char32_t>(key);
        QString s = QString::fromUcs4(&cp, 1).toLower();
        k.key = s.toStdString();
      } else {
        return std::nullopt;
      }
  }
  QString t = e->text();
  bool printable = !t.isEmpty() && !t.at(0).isNull() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f;
  if (printable && !k.mods.control && !k.mods.alt && !k.mods.platform) k.key_char = t.toStdString();
  return k;
}

MouseButton button_of(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    case Qt::BackButton: return MouseButton::Back;
    case Qt::ForwardButton: return MouseButton::Forward;
    default: return MouseButton::Left;
  }
}

Qt::CursorShape shape_of(Cursor c) {
  switch (c) {
    case Cursor::Pointer: return Qt::PointingHandCursor;
    case Cursor::Text: return Qt::IBeamCursor;
    case Cursor::Move: return Qt::SizeAllCursor;
    case Cursor::ResizeColumn: return Qt::SplitHCursor;
    case Cursor::ResizeRow: return Qt::SplitVCursor;
    case Cursor::NotAllowed: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

std::vector<std::string> local_paths(const QMimeData* m) {
  std::vector<std::string> out;
  if (!m || !m->hasUrls()) return out;
  for (const auto& u : m->urls())
    if (u.isLocalFile()) out.push_back(u.toLocalFile().toStdString());
  return out;
}

class QtSurface : public QRasterWindow {
 public:
  explicit QtSurface(kit::Window* w) : kw_(w) {
    pace_.setSingleShot(true);
    pace_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace_, &QTimer::timeout, this, [this] { post_frame(); });
  }
  kit::Window* kw_;

  // Asks for a frame. A window that has painted nothing for a frame of the display's is
  // painted in this turn of the event loop, so that a change reaches the screen at once;
  // one that painted less than a frame ago paints when that frame is over, so that frames
  // that follow each other keep to the display's pace. Qt's own update timer, which
  // `update()` starts, fires sooner than that: its request is put off to the same time.
  void frame_wanted() {
    update();
    if (posted_ || !isExposed()) return;
    const auto wait = until_due();
    if (wait <= std::chrono::steady_clock::duration::zero()) {
      post_frame();
    } else {
      pace(wait);
    }
  }

  // A window just shown waits for the window system to expose it (a round trip through the
  // window manager): its first frame is laid out in that wait, so that the expose only
  // paints. A frame asked for meanwhile, or a size the expose brings, lays it out again.
  void draw_ahead() {
    if (isExposed()) return;
    QTimer::singleShot(0, this, [this] {
      if (kw_ != nullptr && !isExposed() && kw_->needs_draw()) kw_->draw();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    posted_ = false;
    pace_.stop();
    last_paint_ = std::chrono::steady_clock::now();
    if (!kw_) return;
    if (kw_->needs_draw()) kw_->draw();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    kw_->paint(p);
    // What waited for the frame to be shown runs once the paint has ended.
    if (kw_->awaits_frame_shown()) {
      QMetaObject::invokeMethod(this, [this] { if (kw_ != nullptr) kw_->frame_shown(); }, Qt::QueuedConnection);
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QRasterWindow::resizeEvent(e);
    if (kw_) kw_->resized();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!kw_) return;
    // Our own click count, so triple clicks count too.
    auto now = std::chrono::steady_clock::now();
    QPointF p = e->position();
    int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    bool again = e->button() == last_button_ && now - last_press_ < std::chrono::milliseconds(interval) &&
                 std::abs(p.x() - last_pos_.x()) < 5 && std::abs(p.y() - last_pos_.y()) < 5;
    clicks_ = again ? clicks_ + 1 : 1;
    last_press_ = now;
    last_pos_ = p;
    last_button_ = e->button();
    kw_->mouse_down(MouseDownEvent{button_of(e->button()), {float(p.x()), float(p.y())}, mods_of(e->modifiers()), clicks_});
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!kw_) return;
    QPointF p = e->position();
    kw_->mouse_up(MouseUpEvent{button_of(e->button()), {float(p.x()), float(p.y())}, mods_of(e->modifiers()), clicks_});
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!kw_) return;
    QPointF p = e->position();
    std::optional<MouseButton> held;
    if (e->buttons() & Qt::LeftButton) held = MouseButton::Left;
    else if (e->buttons() & Qt::RightButton) held = MouseButton::Right;
    kw_->mouse_move(MouseMoveEvent{{float(p.x()), float(p.y())}, held, mods_of(e->modifiers())});
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!kw_) return;
    QPointF p = e->position();
    QPoint px = e->pixelDelta();
    float dx, dy;
    if (!px.isNull()) {
      dx = float(px.x());
      dy = float(px.y());
    } else {
      // 120 units a notch; three lines of about 16 points each.
      dx = float(e->angleDelta().x()) / 120.f * 48.f;
      dy = float(e->angleDelta().y()) / 120.f * 48.f;
    }
    kw_->wheel(ScrollWheelEvent{{float(p.x()), float(p.y())}, {dx, dy}, mods_of(e->modifiers())});
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!kw_) return;
    auto k = keystroke_of(e);
    if (!k) return;
    kw_->key_down(KeyDownEvent{*k, e->isAutoRepeat()});
  }
  void closeEvent(QCloseEvent* e) override {
    // The kit decides and closes the window itself.
    e->ignore();
    if (kw_) kw_->close_requested();
  }
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::UpdateRequest:
        // The update timer's, before the display is due another frame: painted then.
        if (e != posted_event_ && until_due() > std::chrono::milliseconds(1)) {
          if (!posted_) pace(until_due());
          return true;
        }
        // Ours, or the update timer's in time: either paints what is left to paint.
        posted_ = false;
        posted_event_ = nullptr;
        break;
      case QEvent::Leave:
        if (kw_) kw_->mouse_leave();
        break;
      case QEvent::ActivationChange:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (kw_) kw_->activation_changed(isActive());
        break;
      case QEvent::ApplicationPaletteChange:
        if (kw_) {
          QColor bg = QGuiApplication::palette().color(QPalette::Window);
          kw_->app().set_appearance(bg.lightness() < 128 ? Appearance::Dark : Appearance::Light);
        }
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        QPointF p = d->position();
        if (kw_ && !local_paths(d->mimeData()).empty() && kw_->can_drop({float(p.x()), float(p.y())})) {
          d->acceptProposedAction();
        } else {
          d->ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        QPointF p = d->position();
        auto paths = local_paths(d->mimeData());
        if (kw_ && !paths.empty() && kw_->drop_files({float(p.x()), float(p.y())}, paths)) {
          d->acceptProposedAction();
        } else {
          d->ignore();
        }
        return true;
      }
      case QEvent::InputMethod: {
        if (!kw_) break;
        auto* im = static_cast<QInputMethodEvent*>(e);
        if (!im->commitString().isEmpty()) kw_->commit_text(im->commitString().toStdString());
        std::optional<TextRange> sel;
        QString pre = im->preeditString();
        for (const auto& a : im->attributes()) {
          if (a.type == QInputMethodEvent::Cursor) {
            std::size_t at = static_cast<std::size_t>(pre.left(a.start).toUtf8().size());
            sel = TextRange{at, at};
          }
        }
        if (kw_) kw_->preedit(pre.toStdString(), sel);
        e->accept();
        return true;
      }
      case QEvent::InputMethodQuery: {
        auto* q = static_cast<QInputMethodQueryEvent*>(e);
        if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, kw_ && kw_->ime_enabled());
        if (q->queries() & Qt::ImHints) {
          const bool secret = kw_ && kw_->ime_hints().secret;
          q->setValue(Qt::ImHints, secret ? int(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                                Qt::ImhNoAutoUppercase)
                                          : int(Qt::ImhNone));
        }
        if (q->queries() & Qt::ImCursorRectangle) {
          auto r = kw_ ? kw_->ime_cursor_rect() : std::nullopt;
          q->setValue(Qt::ImCursorRectangle, r ? QRectF(r->x, r->y, std::max(1.f, r->w), r->h) : QRectF());
        }
        if (q->queries() & (Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition)) {
          if (auto around = kw_ ? kw_->ime_surrounding() : std::nullopt) {
            const std::string& t = around->first;
            auto utf16 = [&](std::size_t byte) {
              return static_cast<int>(QString::fromUtf8(t.data(), static_cast<qsizetype>(std::min(byte, t.size()))).size());
            };
            q->setValue(Qt::ImSurroundingText, QString::fromStdString(t));
            q->setValue(Qt::ImCursorPosition, utf16(around->second.end));
            q->setValue(Qt::ImAnchorPosition, utf16(around->second.start));
          }
        }
        q->accept();
        return true;
      }
      default:
        break;
    }
    return QRasterWindow::event(e);
  }

 private:
  // How long until the display is due another frame: a frame of its after the last paint.
  std::chrono::steady_clock::duration until_due() const {
    const double hz = screen() != nullptr && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60.0;
    const auto frame =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz));
    return last_paint_ + frame - std::chrono::steady_clock::now();
  }
  // The frame posted once `wait` is over, unless one is on its way by then already.
  void pace(std::chrono::steady_clock::duration wait) {
    if (!pace_.isActive()) pace_.start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
  }
  void post_frame() {
    if (posted_ || !isExposed()) return;
    posted_ = true;
    auto* request = new QEvent(QEvent::UpdateRequest);
    posted_event_ = request;
    QCoreApplication::postEvent(this, request);
  }

  std::chrono::steady_clock::time_point last_paint_{};
  bool posted_ = false;
  // The request posted and not yet delivered, told apart from the update timer's by its
  // address (both live at once while ours waits).
  const QEvent* posted_event_ = nullptr;
  QTimer pace_;
  std::chrono::steady_clock::time_point last_press_{};
  QPointF last_pos_;
  Qt::MouseButton last_button_ = Qt::NoButton;
  int clicks_ = 0;
};

class QtWindow : public PlatformWindow {
 public:
  QtWindow(const WindowOptions& o, Window& w) : s_(new QtSurface(&w)) {
    s_->resize(static_cast<int>(o.size.w), static_cast<int>(o.size.h));
    if (o.min_size) s_->setMinimumSize(QSize(static_cast<int>(o.min_size->w), static_cast<int>(o.min_size->h)));
    s_->setTitle(QString::fromStdString(o.title));
    if (o.centered) {
      if (QScreen* sc = QGuiApplication::primaryScreen()) {
        QRect g = sc->availableGeometry();
        s_->setPosition(g.center() - QPoint(s_->width() / 2, s_->height() / 2));
      }
    }
  }
  ~QtWindow() override {
    if (s_) {
      s_->kw_ = nullptr;
      s_->hide();
      s_->deleteLater();  // we may be inside one of its events
    }
  }
  void request_frame() override {
    if (s_) s_->frame_wanted();
  }
  Size size() const override { return {float(s_->width()), float(s_->height())}; }
  float scale() const override { return float(s_->devicePixelRatio()); }
  bool full_screen() const override { return s_->windowStates() & Qt::WindowFullScreen; }
  bool active() const override { return s_->isActive(); }
  void set_title(const std::string& t) override { s_->setTitle(QString::fromStdString(t)); }
  void set_cursor(Cursor c) override { s_->setCursor(QCursor(shape_of(c))); }
  void show() override {
    // A minimised window stays minimised through show(): taking the state away maps it
    // again (X11) and keeps it maximised or full screen where it was.
    if (s_->windowStates() & Qt::WindowMinimized) s_->setWindowStates(s_->windowStates() & ~Qt::WindowMinimized);
    s_->show();
    s_->draw_ahead();
    // A window the window system does not expose (mapped on another desktop, or iconic)
    // paints no frame: what waits for one to be shown runs a while after the show all the
    // same (nothing, once a frame has been shown).
    QTimer::singleShot(FRAME_SHOWN_AT_THE_LATEST, s_, [s = s_] {
      if (s->kw_ != nullptr) s->kw_->frame_shown();
    });
  }
  void hide() override { s_->hide(); }
  bool visible() const override { return s_->isVisible(); }
  void raise() override { s_->raise(); }
  void activate() override { s_->requestActivate(); }
  void minimize() override { s_->showMinimized(); }
  bool minimized() const override { return s_->windowStates() & Qt::WindowMinimized; }
  void toggle_maximized() override {
    if (s_->windowStates() & Qt::WindowMaximized) {
      s_->showNormal();
    } else {
      s_->showMaximized();
    }
  }
  void start_move() override { s_->startSystemMove(); }
  void close() override { s_->hide(); }
  void input_method_changed() override {
    if (QGuiApplication::focusWindow() == s_) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
  }

 private:
  QPointer<QtSurface> s_;
};

class QtClipboard : public Clipboard {
 public:
  void write(ClipboardItem item) override {
    auto* mime = new QMimeData();
    if (item.text) mime->setText(QString::fromStdString(*item.text));
    if (item.image) {
      QByteArray bytes(item.image->bytes.data(), static_cast<qsizetype>(item.image->bytes.size()));
      mime->setData(QString::fromStdString("image/" + item.image->format), bytes);
      QImage img;
      if (img.loadFromData(bytes)) mime->setImageData(img);
    }
    QGuiApplication::clipboard()->setMimeData(mime);
  }
  void write_primary(std::string text) override {
    QClipboard* c = QGuiApplication::clipboard();
    if (c->supportsSelection()) c->setText(QString::fromStdString(text), QClipboard::Selection);
  }
  std::optional<ClipboardItem> read() override {
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (!m) return std::nullopt;
    ClipboardItem item;
    if (m->hasImage()) {
      QImage img = qvariant_cast<QImage>(m->imageData());
      QByteArray bytes;
      QBuffer buf(&bytes);
      buf.open(QIODevice::WriteOnly);
      if (!img.isNull() && img.save(&buf, "PNG")) item.image = ClipboardImage{"png", bytes.toStdString()};
    }
    if (m->hasText()) item.text = m->text().toStdString();
    if (!item.text && !item.image) return std::nullopt;
    return item;
  }
};

class QtPlatform : public Platform {
 public:
  QtPlatform() : timer_(new QTimer()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] {
      if (app_) app_->fire_timers();
    });
  }
  ~QtPlatform() override {
    alive_->store(false);
    delete timer_;
  }
  void bind(App& app) override {
    app_ = &app;
  }
  Instant now() override { return Clock::now(); }
  void wake() override {
    if (posted_->exchange(true)) return;
    auto alive = alive_;
    auto posted = posted_;
    App* app = app_;
    QMetaObject::invokeMethod(
        qGuiApp,
        [alive, posted, app] {
          posted->store(false);
          if (alive->load()) app->run_foreground();
        },
        Qt::QueuedConnection);
  }
  void timer_at(Instant at) override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
    if (ms < 0) ms = 0;
    if (timer_->isActive() && timer_->remainingTime() <= ms) return;
    timer_->start(static_cast<int>(std::min<long long>(ms + 1, 1 << 30)));
  }
  util::Result<std::unique_ptr<PlatformWindow>> open_window(const WindowOptions& o, Window& w) override {
    if (!QGuiApplication::primaryScreen()) return util::err("there is no screen to show it on");
    // The desktop groups windows by this name (the Wayland app_id and the desktop file).
    if (!o.app_id.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(o.app_id));
    return std::unique_ptr<PlatformWindow>(std::make_unique<QtWindow>(o, w));
  }
  Clipboard& clipboard() override { return clip_; }
  // Ends the loop itself: Qt's quit first closes every window, and a kit window refuses
  // Qt's close (the kit closes it), so quit never ended the loop.
  void quit() override { QMetaObject::invokeMethod(qGuiApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection); }
  void activate() override {
    if (!app_) return;
    for (auto* w : app_->windows()) w->activate();
  }
  Appearance appearance() override {
    QColor bg = QGuiApplication::palette().color(QPalette::Window);
    return bg.lightness() < 128 ? Appearance::Dark : Appearance::Light;
  }
  bool headless() const override { return false; }

 private:
  App* app_ = nullptr;
  QTimer* timer_;
  QtClipboard clip_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<bool>> posted_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

std::unique_ptr<Platform> qt_platform() { return std::make_unique<QtPlatform>(); }

int run(App& app) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  app.background().let_go_on_exit();
  app.run_foreground();
  // A window shown before the loop starts is laid out now, while the window system maps
  // it: the loop's first turn begins with what Qt does at its start (its accessibility
  // bridge reaching the session bus), which would otherwise come before the layout.
  for (Window* w : app.windows()) {
    if (w->visible() && w->needs_draw()) w->draw();
  }
  return QGuiApplication::exec();
}

}  // namespace kit
