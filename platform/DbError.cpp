/*
 * Builds the message once, in UTF-8, when the error is constructed, so what() hands out stored
 * bytes without allocating.
 */
#include "platform/DbError.h"

namespace platform {

DbError::DbError(int number, QString description, QString source, QString statement)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_statement(std::move(statement))
{
    m_what = QStringLiteral("Error %1: %2").arg(m_number).arg(m_description).toUtf8();
}

} // namespace platform
