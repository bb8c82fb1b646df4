/*
 * Builds the recalculation screen in code and runs one of three jobs when OK is pressed. Choosing
 * a file sets Modo together with the data its job needs (Lista, or ArquivoXML and NotaXML), and
 * BtnOKClick dispatches on it; an empty Modo means the run over the typed period. The
 * recalculation itself is done by free functions that receive DM's connection, while this class
 * checks input, asks for confirmation and shows the outcome. The period and XML runs report
 * through callbacks and the TXT run from its own loop, all of them ending in progresso.
 */
#include "invoicing/recalculation/tfrmrecalcnf.h"
#include "core/bib/bib_numeronf.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/recalculation/recalculonf.h"
#include "invoicing/recalculation/recalculoxml.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <stdexcept>

namespace nvx::invoicing {

using core::DM;

namespace {

const QString kAtencao = QStringLiteral("Atenção!");

// Qt reads a two-digit year as 19yy, so a century is added: "05/03/26" parses as 1926 and comes
// back as 2026. Text that does not parse gives an invalid date, returned as it is so that
// RecalcNFs can detect it.
QDate dataDigitada(const QLineEdit* e)
{
    const QDate d = QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yy"));
    return d.isValid() ? d.addYears(100) : d;
}

// True only for an explicit Yes; any other answer counts as a refusal.
bool pergunta(const QString& texto)
{
    return ui::ui().message(u8("Atenção!"), texto, ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
}

} // namespace

TFrmRecalcNF::TFrmRecalcNF(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmRecalcNF"));
    setWindowTitle(u8("Recálculo de Notas Fiscais"));
    BtnCancelar->setToolTip(u8("Sai da rotina"));
    auto* corpo = new QWidget(this);
    auto* f = new QFormLayout(corpo);
    auto* periodo = new QHBoxLayout;
    EdtInicio = new QLineEdit(corpo);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new QLineEdit(corpo);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(u8("até"), corpo));
    periodo->addWidget(EdtFim);
    f->addRow(u8("Período"), periodo);
    NumNF = new QLineEdit(corpo);
    NumNF->setObjectName(QStringLiteral("NumNF"));
    f->addRow(u8("Nr:"), NumNF);
    auto* es = new QHBoxLayout;
    TipoESTodas = new QRadioButton(u8("Todas"), corpo);
    TipoESTodas->setObjectName(QStringLiteral("TipoESTodas"));
    TipoESTodas->setChecked(true);
    TipoESEntradas = new QRadioButton(u8("Entradas"), corpo);
    TipoESEntradas->setObjectName(QStringLiteral("TipoESEntradas"));
    TipoESSaidas = new QRadioButton(u8("Saídas"), corpo);
    TipoESSaidas->setObjectName(QStringLiteral("TipoESSaidas"));
    for (QRadioButton* r : {TipoESTodas, TipoESEntradas, TipoESSaidas})
        es->addWidget(r);
    f->addRow(QString(), es);
    RecalcNulos = new QCheckBox(u8("Notas só com valores nulos"), corpo);
    RecalcNulos->setObjectName(QStringLiteral("RecalcNulos"));
    f->addRow(QString(), RecalcNulos);
    auto* arquivo = new QHBoxLayout;
    ArqXML = new QLineEdit(corpo);
    ArqXML->setObjectName(QStringLiteral("ArqXML"));
    ArqXML->setReadOnly(true);
    BtnArqXML = new QPushButton(QStringLiteral("..."), corpo);
    BtnArqXML->setObjectName(QStringLiteral("BtnArqXML"));
    BtnArqXML->setToolTip(u8("Selecione o arquivo XML"));
    arquivo->addWidget(ArqXML, 1);
    arquivo->addWidget(BtnArqXML);
    f->addRow(u8("XML/TXT"), arquivo);
    LblNF = core::CriaRotulo(corpo, "LblNF");
    f->addRow(QString(), LblNF);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    f->addRow(QString(), Barra1);
    LblGeral = core::CriaRotulo(corpo, "LblGeral", "Recálculo Geral");
    f->addRow(QString(), LblGeral);
    auto* contadores = new QHBoxLayout;
    QtRecalc = core::CriaRotulo(corpo, "QtRecalc", "0");
    Qtde = core::CriaRotulo(corpo, "Qtde", "0");
    LblTotal = core::CriaRotulo(corpo, "LblTotal", "0");
    for (QLabel* l : {QtRecalc, Qtde, LblTotal})
        contadores->addWidget(l);
    f->addRow(QString(), contadores);
    // The cast is unchecked and relies on the base form having a QVBoxLayout. Index 0 puts the
    // fields before whatever the base has already laid out, and the stretch of 1 gives them the
    // spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    setFixedSize(480, 400);
    Liga(BtnArqXML, [this] { BtnArqXMLClick(); });
    Modo.clear();
}

// Creates the folder as well as naming the file, so the caller can open the path at once; mkpath
// also succeeds when the folder already exists.
QString TFrmRecalcNF::ArquivoErros()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(pasta);
    return QDir(pasta).filePath(QStringLiteral("ERROS_RECALCNF.TXT"));
}

void TFrmRecalcNF::progresso(int feito, int total, const QString& nota, QLabel* contador)
{
    // The window is brought up to date and repainted often enough to stay responsive,
    // not each time it is told: a note costs less than setting its texts would.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    // The call where feito equals total gets through whatever the time, so the bar does not stop
    // short of the end. With notes of 5 ms each, about one call in twenty paints; the first one
    // ever does too, because ultimaPintura_ starts at 0.
    if (agora - ultimaPintura_ >= 100 || feito == total) {
        ultimaPintura_ = agora;
        // The maximum goes first because QProgressBar ignores a value outside its range, and an
        // earlier run may have left a smaller one.
        Barra1->setMaximum(total);
        Barra1->setValue(feito);
        Qtde->setText(QString::number(feito));
        if (contador)
            contador->setText(QString::number(feito));
        if (!nota.isEmpty())
            LblGeral->setText(u8("Recalculando ") + nota);
        // The job runs on the interface thread, so without this call the window would not repaint
        // until it ended.
        QApplication::processEvents();
    }
}

// Modo is set last, after the list has been read or the note found, so a cancelled dialog or a
// failure leaves the previous choice in force.
void TFrmRecalcNF::BtnArqXMLClick()
{
    QString pasta = core::principal().Dirdados;
    const QString nome = ui::ui().openFileName(u8("Selecione o arquivo XML/TXT"), pasta,
                                               u8("Arquivos XML (*.XML)|*.XML|*.TXT|Todos os Arquivos (*.*)|*.*"));
    if (nome.isEmpty())
        return;
    const QString tipo = nome.right(3).toUpper();
    if (tipo != QLatin1String("XML") && tipo != QLatin1String("TXT")) {
        ui::warning(u8("Selecione um arquivo XML ou TXT"), kAtencao);
        return;
    }
    if (tipo == QLatin1String("TXT")) {
        QFile f(nome);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ui::error(u8("Não foi possível ler o arquivo ") + nome);
            return;
        }
        // Text mode has already turned CR LF into LF, so splitting at LF is enough. Blank lines
        // stay in Lista and are dropped by RecalcTXT.
        Lista = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        ArqXML->setText(QFileInfo(nome).fileName().toUpper());
        Modo = QStringLiteral("TXT");
        return;
    }
    NotaEncontradaXML nota;
    // An empty result means that `nota` was filled; otherwise the text is what the user is shown.
    const QString falha = ProcuraNotaDoXML(DM->connection(), nome, nota);
    if (!falha.isEmpty()) {
        ui::warning(falha, kAtencao);
        return;
    }
    ArquivoXML = nome;
    NotaXML = nota.nped;
    ArqXML->setText(QFileInfo(nome).fileName().toUpper());
    LblNF->setText(nota.descricao);
    Modo = QStringLiteral("XML");
}

// A run that completes does not clear Modo, so pressing OK again repeats the job on the same file.
// Refusing the TXT confirmation is what brings the form back to the period run.
void TFrmRecalcNF::BtnOKClick()
{
    if (Modo == QLatin1String("XML"))
        RecalcXML();
    else if (Modo == QLatin1String("TXT"))
        RecalcTXT();
    else
        RecalcNFs();
}

// Checks, counts, asks and creates the error file, in that order, and each stage can end the run
// before RecalculaPeriodo is called.
void TFrmRecalcNF::RecalcNFs()
{
    FiltroRecalculo f;
    f.inicio = dataDigitada(EdtInicio);
    f.fim = dataDigitada(EdtFim);
    // Focus goes to the first bad field: when the start date is valid, the end date must be the
    // wrong one.
    if (!f.inicio.isValid() || !f.fim.isValid()) {
        ui::error(u8("Data inválida !!!"));
        (f.inicio.isValid() ? EdtFim : EdtInicio)->setFocus();
        return;
    }
    // Equal dates pass, which gives a period of one day.
    if (f.inicio > f.fim) {
        ui::warning(u8("Período inválido"), kAtencao);
        return;
    }
    f.filial = core::principal().vFilial;
    if (Bib::ValidaNumeroNF(NumNF->text()))
        f.nf = NumNF->text().trimmed().toInt();
    // "E" or "S" narrows the run to one direction; the empty string stands for Todas.
    f.es = TipoESEntradas->isChecked() ? QStringLiteral("E") : TipoESSaidas->isChecked() ? QStringLiteral("S") : QString();
    f.soNulos = RecalcNulos->isChecked();
    db::Connection& c = DM->connection();
    const int n = ContaNotasPeriodo(c, f);
    if (n == 0) {
        ui::showMessage(u8("Não existem notas emitidas neste período"), kAtencao);
        return;
    }
    if (!pergunta(u8("Existem ") + QString::number(n) + u8(" notas") + QLatin1Char('\r')
                  + u8("cujos totais serão verificados e corrigidos. Continuar?")))
        return;
    core::Ampulheta ampulheta;
    const QString caminho = ArquivoErros();
    QFile erros(caminho);
    // Opened before the recalculation, so that a folder that cannot be written to stops the run
    // while no note has been touched. The hourglass is switched off before the message, as on the
    // other exits below.
    if (!erros.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ampulheta.desliga();
        ui::error(u8("Não foi possível criar o arquivo ") + caminho);
        return;
    }
    LblTotal->setText(QString::number(n));
    ResultadoPeriodo r;
    try {
        r = RecalculaPeriodo(c, f, [this](int feito, int total, const QString& nota) {
            progresso(feito, total, nota, QtRecalc);
        });
    } catch (const std::exception& e) {
        erros.close();
        ampulheta.desliga();
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    for (const QString& linha : r.erros)
        erros.write((linha + QLatin1String("\r\n")).toLatin1());
    erros.close();
    ampulheta.desliga();
    // With no failures the error file is deleted; otherwise it stays and the message gives its
    // path.
    if (r.falhas == 0) {
        QFile::remove(caminho);
        ui::ui().message(kAtencao, u8("Operação concluída. Todas as notas foram recalculadas"), ui::Icon::Warning);
    } else {
        ui::ui().message(kAtencao,
                         u8("Operação concluída. ") + QString::number(r.falhas) + u8(" notas não foram recalculadas. Verifique")
                             + QLatin1Char('\r') + caminho,
                         ui::Icon::Warning);
    }
}

// Blank lines are dropped before counting, and lines that are not an integer are passed over in
// the loop. A list of "123", "", "abc" and " 456 " asks about 3 notes and recalculates 123 and
// 456.
void TFrmRecalcNF::RecalcTXT()
{
    QStringList linhas;
    for (const QString& l : Lista)
        if (!l.trimmed().isEmpty())
            linhas << l.trimmed();
    if (!pergunta(u8("Serão recalculadas ") + QString::number(linhas.size()) + u8(" notas. Continuar?"))) {
        Lista.clear();
        Modo.clear();
        ArqXML->clear();
        return;
    }
    core::Ampulheta ampulheta;
    Barra1->setMaximum(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        // Here i is the number of lines already dealt with, so the first pass reports 0 and the
        // call after the loop reports the full count.
        progresso(i, int(linhas.size()), QString());
        bool numero = false;
        const int nped = linhas.at(i).toInt(&numero);
        if (!numero)
            continue;
        // The first note that throws ends the run: the message names its line, and the lines after
        // it are not tried.
        try {
            RecalculaICMSNota(DM->connection(), nped);
        } catch (const std::exception& e) {
            ampulheta.desliga();
            ui::error(u8("Erro ao recalcular a nota ") + linhas.at(i) + QLatin1Char('\r') + QString::fromUtf8(e.what()));
            return;
        }
    }
    progresso(int(linhas.size()), int(linhas.size()), QString());
    ampulheta.desliga();
    ui::showMessage(u8("Notas fiscais recalculadas"), kAtencao);
}

// Uses the ArquivoXML and NotaXML left by BtnArqXMLClick, and starts without asking for
// confirmation.
void TFrmRecalcNF::RecalcXML()
{
    core::Ampulheta ampulheta;
    try {
        RecalculaNotaDoXML(DM->connection(), ArquivoXML, NotaXML, [this](int feito, int total) {
            // The total is known only once the callback reports it, and progresso does not write
            // this label.
            LblTotal->setText(QString::number(total));
            progresso(feito, total, QString());
        });
    } catch (const std::exception& e) {
        ampulheta.desliga();
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    ampulheta.desliga();
    ui::showMessage(u8("Nota fiscal recalculada"), kAtencao);
}

} // namespace nvx::invoicing
