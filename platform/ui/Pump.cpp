/*
 * Runs pending Qt events once without waiting, and blocks the calling thread for a pause.
 */
#include "Pump.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

void ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
