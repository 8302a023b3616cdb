#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"

/// Runs the event loop until `done` holds or the time is up; returns done().
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// Frees what was released with deleteLater.
inline void flushReleased()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// A fresh module application and a scripted dialog service for every test; a box that the
/// test did not script fails it.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<ModuleApplication>();
        DialogService::script({});
    }
    void TearDown() override
    {
        app.reset();
        flushReleased();
        EXPECT_TRUE(DialogService::failures().isEmpty())
            << DialogService::failures().join('\n').toStdString();
        DialogService::reset();
    }

    std::unique_ptr<ModuleApplication> app;
};
