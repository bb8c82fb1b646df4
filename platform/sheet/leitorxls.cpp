#include "platform/sheet/leitorxls.h"
#include "platform/base/utf8.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace nvx::sheet {

namespace {

struct Fecha {
    const void* h = nullptr;
    ~Fecha()
    {
        if (h)
            freexl_close(h);
    }
};

QVariant valor(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

} // namespace

bool LeitorXls::le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas, QString& erro)
{
    Fecha f;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &f.h) != FREEXL_OK) {
        erro = u8("Não foi possível ler a planilha ") + arquivo;
        return false;
    }
    unsigned int planilhas = 0;
    freexl_get_info(f.h, FREEXL_BIFF_SHEET_COUNT, &planilhas);
    QString procurado = intervalo.trimmed();
    if (procurado.endsWith(QLatin1Char('$')))
        procurado.chop(1);
    int escolhida = -1;
    for (unsigned int i = 0; i < planilhas && escolhida < 0; ++i) {
        const char* nome = nullptr;
        if (freexl_get_worksheet_name(f.h, static_cast<unsigned short>(i), &nome) == FREEXL_OK
            && (procurado.isEmpty() || QString::fromUtf8(nome).compare(procurado, Qt::CaseInsensitive) == 0))
            escolhida = int(i);
    }
    if (escolhida < 0) {
        erro = LeitorPlanilha::intervaloNaoEncontrado(intervalo, arquivo);
        return false;
    }
    unsigned int nlinhas = 0;
    unsigned short ncolunas = 0;
    if (freexl_select_active_worksheet(f.h, static_cast<unsigned short>(escolhida)) != FREEXL_OK
        || freexl_worksheet_dimensions(f.h, &nlinhas, &ncolunas) != FREEXL_OK) {
        erro = u8("Não foi possível ler a planilha ") + arquivo;
        return false;
    }
    for (unsigned int r = 0; r < nlinhas; ++r) {
        LinhaPlanilha linha;
        for (unsigned short c = 0; c < ncolunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(f.h, r, c, &v) != FREEXL_OK) {
                linhas.clear();
                erro = u8("Não foi possível ler a planilha ") + arquivo;
                return false;
            }
            linha.append(valor(v));
        }
        linhas.append(linha);
    }
    return true;
}

} // namespace nvx::sheet
