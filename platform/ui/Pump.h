// Letting pending window messages through, and the short pauses between requests.
#pragma once

void ProcessMessages();
void Sleep(int milliseconds);
