#pragma once
// PETALINES_MEMORY_REPORT=1 logs the developer memory report (the "Video Stats" lines of F8 and the
// system memory beside them) when the main menu and a level are shown, without the report's box.
// tools/demos/replay_memory.py sets it: a headless replay cannot be given the key, and closing the
// box lets go of the keys and buttons a demo may hold down, which would change its outcome.
namespace velto::petalines {

void log_memory_report_when_asked();

}  // namespace velto::petalines
