/*
 * Filter screen for the audit list, which can also be run without being shown. BtnVisClick and
 * ListaDoCaixa both end in Relatorio, which checks the period, loads Lista and builds the titles.
 * From there the list goes either to the page report or, for the mini printer, to
 * ImpMini_Auditoria as text. Both outputs read the same Lista, so AbreAuditoria has to run before
 * either.
 */
#include "cash/tfrmauditoria.h"
#include "cash/campodatatexto.h"
#include "cash/listaauditoria.h"
#include "cash/listacupom.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrauditoria.h"
#include "core/impressao/visualizadortexto.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nvx::cash {

using nvx::core::DM;
using nvx::u8;

TFrmAuditoria::TFrmAuditoria(QWidget* parent) : TFrmModFiltro(parent), Lista(&DM->connection())
{
    setObjectName(QStringLiteral("FrmAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    resize(450, 220);

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(new QLabel(QStringLiteral("Evento"), corpo), 0, 0);
    Evento = new QComboBox(corpo);
    Evento->setObjectName(QStringLiteral("Evento"));
    Evento->setToolTip(QStringLiteral("Selecione o tipo de evento"));
    // The name is what the user sees and the code travels as item data; Relatorio reads it back
    // through currentData.
    for (const TipoEvento& t : TiposEvento)
        Evento->addItem(QString::fromUtf8(t.nome), QString::fromLatin1(t.codigo));
    Evento->setCurrentIndex(0);
    g->addWidget(Evento, 0, 1, 1, 3);
    g->addWidget(new QLabel(u8("Período"), corpo), 1, 0);
    EdtInicio = CriaCampoData(corpo, "EdtInicio");
    EdtFim = CriaCampoData(corpo, "EdtFim");
    g->addWidget(EdtInicio, 1, 1);
    g->addWidget(new QLabel(u8("até"), corpo), 1, 2);
    g->addWidget(EdtFim, 1, 3);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    core::Principal& p = core::principal();
    // The server's date is preferred to that of the workstation, whose clock may be off; the local
    // date serves when no server clock object exists.
    const QDate hoje = p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
    EdtInicio->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EdtFim->setText(EdtInicio->text());

    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
}

TFrmAuditoria::~TFrmAuditoria() = default;

void TFrmAuditoria::BtnVisClick(QObject* Sender)
{
    Relatorio(Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

// Both ends of the period are required here. LeData may succeed without yielding a date, hence the
// extra isValid checks.
void TFrmAuditoria::Relatorio(const QString& tipo)
{
    core::Ampulheta ampulheta;
    QDate inicio, fim;
    if (!LeData(EdtInicio, inicio) || !LeData(EdtFim, fim) || !inicio.isValid() || !fim.isValid()) {
        ampulheta.desliga();
        DataInvalida();
        return;
    }
    CriteriosAuditoria c;
    c.filial = core::principal().vFilial;
    c.inicio = inicio;
    c.fim = fim;
    c.evento = Evento->currentData().toString();
    c.caixa = vNCaixa.trimmed();
    // toInt gives 0 for blank or non-numeric text, so a missing closing number reaches the
    // criteria as 0.
    c.fechamento = vNFecha.trimmed().toInt();
    AbreAuditoria(Lista, c);

    const QString inicioTexto = EdtInicio->text().trimmed(), fimTexto = EdtFim->text().trimmed();
    // A single day is printed once, as in "10/05/2026"; two different dates become "10/05/2026 a
    // 12/05/2026". The typed texts are compared, not the parsed dates.
    const QString titulo = QStringLiteral("Auditoria: ") + Evento->currentText() + QStringLiteral(" - ") +
                           (inicioTexto != fimTexto ? inicioTexto + QStringLiteral(" a ") + fimTexto : fimTexto);
    const QString subtitulo = SubtituloCaixa(vNCaixa.trimmed(), vNFecha.trimmed());

    if (core::principal().vModImp != QLatin1String("Mini Impressora")) {
        TFrmRAuditoria r(Lista);
        r.QR.title = windowTitle();
        r.tit = titulo;
        r.Tit2 = subtitulo;
        ampulheta.desliga();
        // Anything other than "Vis" is treated as printing on this path.
        SaidaRelatorio(r, tipo == QLatin1String("Vis") ? tipo : QStringLiteral("Imp"));
    } else {
        ImpMini_Auditoria(tipo, titulo, subtitulo);
    }
}

// Runs the audit for one day of a register from another screen: the form is filled in code and
// never shown, and both ends of the period get the same date. A blank register or closing number
// leaves the form's own value in place.
void TFrmAuditoria::ListaDoCaixa(QWidget* dono, const QString& data, const QString& caixa, const QString& fechamento,
                                 const QString& tipo)
{
    TFrmAuditoria f(dono);
    f.EdtInicio->setText(data);
    f.EdtFim->setText(data);
    if (!caixa.trimmed().isEmpty())
        f.vNCaixa = caixa.trimmed();
    if (!fechamento.trimmed().isEmpty())
        f.vNFecha = fechamento.trimmed();
    f.Relatorio(tipo);
}

void TFrmAuditoria::ImpMini_Auditoria(const QString& tipo, const QString& Tit1, const QString& Tit2)
{
    auto v = Bib::NovoVisualizadorTexto();
    // If the mini printer cannot be activated, nothing is output. The check comes first because
    // the text is then laid out to the width the viewer reports.
    if (!v->AtivaMiniImpressora())
        return;
    v->Cupom() = TextoAuditoria(Lista, v->Largura(), NomeEmpresa(), Tit1, Tit2);
    SaidaCupom(*v, tipo);
}

} // namespace nvx::cash
