/*
 * Writes spreadsheets cell by cell through libxlsxwriter, turning QVariant values into typed
 * cells. The constructor opens the workbook and builds the shared formats; livro_ and planilha_
 * then hold the open workbook and the sheet that receives writes. Writing cells or setting columns
 * creates a default sheet when there is none, and fecha ends the workbook, after which those calls
 * do nothing. gravaCompleta wraps this sequence around a caller's callback and puts the result at
 * its destination only once everything has succeeded.
 */
#include "platform/sheet/escritorxlsx.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <xlsxwriter.h>

namespace nvx::sheet {

// With memoriaConstante the library keeps only the current row in memory, so cells must be written
// in ascending row order.
EscritorXlsx::EscritorXlsx(const QString& caminho, bool memoriaConstante)
{
    lxw_workbook_options opcoes = {};
    opcoes.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    livro_ = workbook_new_opt(QFile::encodeName(caminho).constData(), &opcoes);
    if (!livro_)
        return;
    // The formats belong to the workbook and are freed with it, so these pointers must not be used
    // after fecha.
    negrito_ = workbook_add_format(livro_);
    format_set_bold(negrito_);
    texto_ = workbook_add_format(livro_);
    format_set_num_format(texto_, "@");
    decimal2_ = workbook_add_format(livro_);
    format_set_num_format(decimal2_, "0.00");
    negritoTexto_ = workbook_add_format(livro_);
    format_set_bold(negritoTexto_);
    format_set_num_format(negritoTexto_, "@");
    negritoDecimal2_ = workbook_add_format(livro_);
    format_set_bold(negritoDecimal2_);
    format_set_num_format(negritoDecimal2_, "0.00");
    contabil_ = workbook_add_format(livro_);
    // Negatives appear in parentheses and positives reserve the width of one, so decimals line up:
    // 1234.5 gives 1,234.50 and -1234.5 gives (1,234.50).
    format_set_num_format(contabil_, "#,##0.00_);(#,##0.00)");
    negritoContabil_ = workbook_add_format(livro_);
    format_set_bold(negritoContabil_);
    format_set_num_format(negritoContabil_, "#,##0.00_);(#,##0.00)");
    formatoData_ = workbook_add_format(livro_);
    format_set_num_format(formatoData_, "dd/mm/yyyy");
    formatoDataHora_ = workbook_add_format(livro_);
    format_set_num_format(formatoDataHora_, "dd/mm/yyyy hh:mm:ss");
}

// monta must write rows in ascending order, since constant memory is on, and must not call fecha:
// the second call below would return false and the result would become GravacaoFalhou. A first
// sheet already exists when it runs, so novaPlanilha inside it adds another.
EscritorXlsx::Gravacao EscritorXlsx::gravaCompleta(const QString& caminho,
                                                  const std::function<bool(EscritorXlsx&)>& monta)
{
    const QFileInfo destino(caminho);
    // Created in the destination's own directory so that the final rename stays within one file
    // system.
    QTemporaryFile temporario(destino.absoluteDir().filePath(QStringLiteral(".planilha-XXXXXX.xlsx")));
    if (!temporario.open())
        return Gravacao::GravacaoFalhou;
    // From here each failure path must delete the file by name.
    temporario.setAutoRemove(false);
    const QString nomeTemp = temporario.fileName();
    temporario.close();
    Gravacao r = Gravacao::Gravado;
    try {
        // The inner scope destroys p, and so closes the workbook, before the file is renamed or
        // removed, even when monta returns false or throws.
        EscritorXlsx p(nomeTemp, true);
        if (!p.aberto() || !p.novaPlanilha())
            r = Gravacao::GravacaoFalhou;
        else if (!monta(p))
            r = Gravacao::MontagemFalhou;
        else if (!p.fecha())
            r = Gravacao::GravacaoFalhou;
    } catch (...) {
        QFile::remove(nomeTemp);
        throw;
    }
    if (r == Gravacao::Gravado) {
        std::error_code erro;
        // Replaces an existing destination in one step; until then the old file is untouched.
        std::filesystem::rename(QFile::encodeName(nomeTemp).toStdString(), QFile::encodeName(caminho).toStdString(), erro);
        if (erro)
            r = Gravacao::GravacaoFalhou;
    }
    if (r != Gravacao::Gravado)
        QFile::remove(nomeTemp);
    return r;
}

EscritorXlsx::~EscritorXlsx()
{
    // The result is lost here, so a caller that needs to know whether saving worked must call
    // fecha first.
    fecha();
}

bool EscritorXlsx::novaPlanilha(const QString& nome)
{
    if (!livro_)
        return false;
    // A null name lets the library pick one, such as Sheet1. If the name is refused, planilha_
    // becomes null and the next write starts a default sheet.
    planilha_ = workbook_add_worksheet(livro_, nome.isEmpty() ? nullptr : nome.toUtf8().constData());
    return planilha_ != nullptr;
}

void EscritorXlsx::escreve(int linha, int coluna, const QVariant& v, Estilo estilo)
{
    if (!planilha_ && !novaPlanilha())
        return;
    const auto r = lxw_row_t(linha);
    const auto c = lxw_col_t(coluna);
    auto data = [&](const QDateTime& d, lxw_format* f) {
        // Milliseconds go into fractional seconds: 5 s and 250 ms become 5.25.
        lxw_datetime dt = {d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                           d.time().second() + d.time().msec() / 1000.0};
        worksheet_write_datetime(planilha_, r, c, &dt, f);
    };
    if (v.isNull())
        return;
    lxw_format* formato = this->formato(estilo);
    // Text styles come before the type switch, so an int 42 is stored as the string "42" rather
    // than as a number.
    if (estilo == Estilo::Texto || estilo == Estilo::NegritoTexto) {
        if (const QString s = v.toString(); !s.isEmpty())
            worksheet_write_string(planilha_, r, c, s.toUtf8().constData(), formato);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Every numeric type passes through double, so integers beyond 2^53 keep all their digits
        // only under a text style.
        worksheet_write_number(planilha_, r, c, v.toDouble(), formato);
        break;
    case QMetaType::Bool:
        worksheet_write_boolean(planilha_, r, c, v.toBool(), formato);
        break;
    case QMetaType::QDate:
        // Dates ignore estilo, because without a date format the cell would show a bare serial
        // number.
        data(QDateTime(v.toDate(), QTime(0, 0)), formatoData_);
        break;
    case QMetaType::QDateTime:
        data(v.toDateTime(), formatoDataHora_);
        break;
    default:
        if (const QString s = v.toString(); !s.isEmpty())
            worksheet_write_string(planilha_, r, c, s.toUtf8().constData(), formato);
        break;
    }
}

lxw_format* EscritorXlsx::formato(Estilo estilo) const
{
    switch (estilo) {
    case Estilo::Negrito: return negrito_;
    case Estilo::Texto: return texto_;
    case Estilo::Decimal2: return decimal2_;
    case Estilo::NegritoTexto: return negritoTexto_;
    case Estilo::NegritoDecimal2: return negritoDecimal2_;
    case Estilo::Contabil: return contabil_;
    case Estilo::NegritoContabil: return negritoContabil_;
    default: return nullptr;
    }
}

void EscritorXlsx::formatoColuna(int coluna, double largura, Estilo estilo)
{
    if (planilha_ || novaPlanilha())
        worksheet_set_column(planilha_, lxw_col_t(coluna), lxw_col_t(coluna), largura, formato(estilo));
}

void EscritorXlsx::larguraColuna(int coluna, double largura)
{
    // The null format also replaces one set earlier by formatoColuna on the same column.
    if (planilha_ || novaPlanilha())
        worksheet_set_column(planilha_, lxw_col_t(coluna), lxw_col_t(coluna), largura, nullptr);
}

void EscritorXlsx::defineNome(const QString& nome, const QString& formula)
{
    if (livro_)
        workbook_define_name(livro_, nome.toUtf8().constData(), formula.toUtf8().constData());
}

bool EscritorXlsx::fecha()
{
    if (!livro_)
        return false;
    if (!planilha_)
        novaPlanilha();
    const bool ok = workbook_close(livro_) == LXW_NO_ERROR;
    // workbook_close frees the workbook even when it fails, so both pointers are cleared either
    // way; a repeated call, including the destructor's, then returns false without touching it.
    livro_ = nullptr;
    planilha_ = nullptr;
    return ok;
}

} // namespace nvx::sheet
