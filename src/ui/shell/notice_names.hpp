#pragma once

#include <QFont>
#include <QString>

namespace clicktrove {

// A notice as the toast shows it in lines `width` wide: the name quoted in each of its lines ('...', from the
// line's first quote to its last) shortened in the middle, keeping its start and its end, so that a line with
// short words around the name fits on one line and the name never takes more than one line whatever words
// surround it. A name that fits is left whole; the words around it are never shortened.
QString elideNoticeNames(const QString& notice, const QFont& font, int width);

}  // namespace clicktrove
