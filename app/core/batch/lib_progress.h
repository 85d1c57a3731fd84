#pragma once

#include <QString>

/// One line of a run's progress for a terminal: a bar of `barWidth` cells, the
/// entries done and the total, the rate in entries per second and the time left:
/// "[##########----------]  4089/8178  5230/s  0:01 left". Before any time has
/// passed the rate and the time left read "-".
QString LibProgressLine(int done, int total, qint64 elapsedMs, int barWidth = 30);
