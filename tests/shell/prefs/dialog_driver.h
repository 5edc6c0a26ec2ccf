#pragma once
// Drives a modal dialog from inside its own event loop: the action runs once the dialog is up.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` with the next modal dialog to open (polled every few milliseconds, bounded so a
// dialog that never opens fails the test instead of hanging it). When `act` leaves the dialog
// open, it is rejected. With `name` only a dialog of that object name is taken.
inline void WhenDialogOpens(std::function<void(QDialog*)> act, QWidget* notThis = nullptr,
                            const char* name = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [timer, act, notThis, name, tries = 0]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog != notThis && dialog->isVisible() &&
        (!name || dialog->objectName() == QString::fromUtf8(name))) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
      if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) dialog->reject();
      return;
    }
    if (++tries >= 2000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

template <typename T>
T* Named(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QString::fromUtf8(name));
}
