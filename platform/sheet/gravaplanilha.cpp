#include "platform/sheet/gravaplanilha.h"
#include "platform/sheet/escritorxlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace nvx::sheet {

bool GravaPlanilha(const QString& caminho, const std::function<bool(EscritorXlsx&)>& escreve, bool memoriaConstante)
{
    const QFileInfo destino(caminho);
    if (!destino.absoluteDir().exists())
        return false;
    QTemporaryFile temporario(destino.absoluteDir().filePath(QStringLiteral(".planilha-XXXXXX.xlsx")));
    if (!temporario.open())
        return false;
    temporario.setAutoRemove(false);
    const QString nomeTemp = temporario.fileName();
    temporario.close();

    bool ok = false;
    try {
        EscritorXlsx p(nomeTemp, memoriaConstante);
        ok = p.aberto() && escreve(p) && p.fecha();
    } catch (...) {
        QFile::remove(nomeTemp);
        throw;
    }
    if (ok) {
        std::error_code erro;
        std::filesystem::rename(nomeTemp.toStdString(), destino.absoluteFilePath().toStdString(), erro);
        ok = !erro;
    }
    if (!ok)
        QFile::remove(nomeTemp);
    return ok;
}

QString ComExtensaoXlsx(const QString& escolhido)
{
    if (escolhido.trimmed().isEmpty() || escolhido.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return escolhido.trimmed().isEmpty() ? QString() : escolhido;
    return escolhido + QStringLiteral(".xlsx");
}

} // namespace nvx::sheet
