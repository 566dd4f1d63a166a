#pragma once
// What the test driver tells of the card table: the own cards where the card area has them and the
// point a click on each hits, every position's held and played cards, the seats with their names and
// scores, the table's buttons by id, the turn clock, the scoreboard's rows and the table's open dialogs.
// Rectangles are in the coordinates of the table's platform window ("win").

#include <QJsonValue>

namespace client {

class CMainApp;

QJsonValue DescribeTable(CMainApp& app);

} // namespace client
