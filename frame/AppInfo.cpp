#include "frame/AppInfo.h"

namespace frame {

QString AppInfo::productName()
{
    return QStringLiteral("Zuv/KQ - Custos Industriais");
}

QString AppInfo::fileDescription()
{
    return QStringLiteral("Zuv/KQ - Custos Industriais e Controle de Estoque");
}

QString AppInfo::title()
{
    return QStringLiteral("ZUVKQ");
}

QString AppInfo::moduleCode()
{
    return QStringLiteral("Zuv/KQ");
}

int AppInfo::major()
{
    return KQ_VERSION_MAJOR;
}

int AppInfo::minor()
{
    return KQ_VERSION_MINOR;
}

int AppInfo::revision()
{
    return KQ_VERSION_REVISION;
}

QString AppInfo::versionText()
{
    return QString::number(major()) + QLatin1Char('.') + QString::number(minor())
           + QStringLiteral(" Rev. ") + QString::number(revision());
}

} // namespace frame
