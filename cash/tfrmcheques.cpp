/*
 * Gathers the cheque criteria, runs the query into CRec and sends the rows to a banded report or
 * to the receipt printer. Both entries meet in Relatorio: the buttons through BtnVisClick, and the
 * cash screen through ListaDoCaixa, which fills an instance that is not shown. CRec is the state
 * they share: Relatorio opens it, then TFrmRCheques or ImpMini_Cheques takes it already open, so
 * neither output can come before the query.
 */
#include "cash/tfrmcheques.h"
#include "cash/campodatatexto.h"
#include "cash/listacheques.h"
#include "cash/listacupom.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrcheques.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/impressao/visualizadortexto.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::cash {

using nvx::core::DM;
using nvx::u8;

// CRec is bound to the connection of DM in the initialiser list, so DM must exist before this form
// is made.
TFrmCheques::TFrmCheques(QWidget* parent) : TFrmModFiltro(parent), CRec(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCheques"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    LblProcesso->setText(u8("Cheques Pré Datados"));
    resize(470, 300);

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    int linha = 0;
    g->addWidget(new QLabel(u8("Emissão:"), corpo), linha, 0);
    DataPed = CriaCampoData(corpo, "DataPed", "Digite/Selecione a data de emissão dos cheques");
    g->addWidget(DataPed, linha++, 1);
    g->addWidget(new QLabel(u8("Período"), corpo), linha, 0);
    EdtInicio = CriaCampoData(corpo, "EdtInicio");
    EdtFim = CriaCampoData(corpo, "EdtFim");
    g->addWidget(EdtInicio, linha, 1);
    g->addWidget(new QLabel(u8("até"), corpo), linha, 2);
    g->addWidget(EdtFim, linha++, 3);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), corpo), linha, 0);
    DBCF = new QLineEdit(corpo);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setToolTip(u8("Digite o código do cliente"));
    DBCF->setMaxLength(8);
    g->addWidget(DBCF, linha, 1);
    BtnCF = core::CriaBotao(corpo, "BtnCF", "&C", 0, "Selecione o cliente");
    g->addWidget(BtnCF, linha, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, linha++, 3);
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), corpo), linha, 0);
    DBVend = new QComboBox(corpo);
    DBVend->setObjectName(QStringLiteral("DBVend"));
    g->addWidget(DBVend, linha, 1, 1, 2);
    LblVend = core::CriaRotulo(corpo, "LblVend", "Todos os vendedores");
    g->addWidget(LblVend, linha++, 3);
    g->addWidget(new QLabel(QStringLiteral("Cheque"), corpo), linha, 0);
    EdtCheque = new QLineEdit(corpo);
    EdtCheque->setObjectName(QStringLiteral("EdtCheque"));
    EdtCheque->setToolTip(u8("Digite o número do cheque"));
    EdtCheque->setMaxLength(16);
    g->addWidget(EdtCheque, linha, 1);
    EdtBaixa = new core::GrupoRadio(corpo, "EdtBaixa", "Baixa", {"Todos", "Previstos", "Realizados"}, 0);
    g->addWidget(EdtBaixa, linha++, 2, 1, 2);
    // The unchecked cast relies on the base form having a QVBoxLayout. Index 0 puts the criteria
    // above what the base laid out, and stretch 1 gives them the spare height.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);

    carregaVendedores();
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnCF, [this] { BtnCFClick(); });
    // textChanged also fires when code sets the text, so a customer picked in BtnCFClick passes
    // through DBCFChange too.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { core::Protegido([this] { DBCFChange(); }); });
    connect(DBVend, &QComboBox::activated, this, [this] { DBVendChange(); });
}

TFrmCheques::~TFrmCheques() = default;

// Walks the shared DM->Vendedor query from first to last and leaves it at the end; a caller must
// not count on its current row afterwards.
void TFrmCheques::carregaVendedores()
{
    db::Query& v = DM->Vendedor;
    if (!v.active())
        v.open();
    // The blank first row carries no data, so its code reads as an empty string, which Relatorio
    // takes as no salesperson. The other rows hold the code as data: code 12 with name ANA shows
    // "12 - ANA" and stores "12".
    DBVend->addItem(QString());
    for (v.first(); !v.eof(); v.next()) {
        const QString codigo = v[QStringLiteral("CODIGO")].asString().trimmed();
        DBVend->addItem(codigo + QStringLiteral(" - ") + v[QStringLiteral("NOME")].asString().trimmed(), codigo);
    }
    DBVend->setCurrentIndex(0);
}

void TFrmCheques::BtnCFClick()
{
    const QVariantMap escolhido = core::escolheEmTela(
        {QStringLiteral("TFrmCliforn"), {{QString(), QStringLiteral("AbIncluir"), false}}}, this, QStringLiteral("BtnCF"));
    // An empty map means nothing was chosen, and the current customer stays.
    if (escolhido.isEmpty())
        return;
    DBCF->setText(escolhido.value(QStringLiteral("CODIGO")).toString().trimmed());
    // Set after DBCF, because changing that text runs DBCFChange, which would clear or replace a
    // name written earlier.
    LblCF->setText(escolhido.value(QStringLiteral("NOME")).toString());
    DBCF->setFocus();
}

void TFrmCheques::DBCFChange()
{
    const QString codigo = DBCF->text().trimmed();
    // The size test comes first, so the database is not searched for a code still under six
    // characters. The name is read from DM->CF, hence only after the lookup succeeded.
    if (codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("C"), codigo))
        LblCF->setText(DM->CF[QStringLiteral("NOME")].asString());
    else
        LblCF->clear();
}

void TFrmCheques::DBVendChange()
{
    const QString texto = DBVend->currentText();
    // Takes what follows the first " - ": in "12 - ANA" the separator is at 2, so the name starts
    // at 5. The blank row gives an empty label.
    LblVend->setText(DBVend->currentData().toString().isEmpty() ? QString() : texto.mid(texto.indexOf(QStringLiteral(" - ")) + 3));
}

void TFrmCheques::BtnVisClick(QObject* Sender)
{
    Relatorio(Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

// Checks the dates, queries, and only then builds titles and output, so each early return leaves
// nothing shown or printed. The hourglass is switched off before every message, as the dialog
// waits for the user.
void TFrmCheques::Relatorio(const QString& tipo)
{
    core::Ampulheta ampulheta;
    QDate emissao, inicio, fim;
    // A failed read of one field stops the run. A date still invalid after a successful read
    // counts as not given, which the next test depends on.
    if (!LeData(DataPed, emissao) || !LeData(EdtInicio, inicio) || !LeData(EdtFim, fim)) {
        ampulheta.desliga();
        DataInvalida();
        return;
    }
    if (!emissao.isValid() && !inicio.isValid() && !fim.isValid()) {
        ampulheta.desliga();
        ui::showMessage(u8("É obrigatório preencher pelo menos 1 data"));
        return;
    }
    CriteriosCheques c;
    c.filial = core::principal().vFilial;
    c.doFechamento = TipoRel == QLatin1String("Fechamento");
    c.emissao = emissao;
    c.inicio = inicio;
    c.fim = fim;
    c.cliente = DBCF->text().trimmed();
    c.vendedor = DBVend->currentData().toString();
    c.cheque = EdtCheque->text().trimmed();
    // The cast ties the order of the EdtBaixa options to the values of BaixaCheque; reordering one
    // without the other changes the filter silently.
    c.baixa = BaixaCheque(EdtBaixa->currentIndex());
    c.caixa = vNCaixa.trimmed();
    // toInt gives 0 for blank or non-numeric text, so 0 is what the criteria carry when no closing
    // was set.
    c.fechamento = vNFecha.trimmed().toInt();
    AbreCheques(CRec, c);
    if (CRec.isEmpty()) {
        ampulheta.desliga();
        ui::showMessage(u8("Não existem registros que atendem a estes critérios"));
        return;
    }

    // The issue date takes precedence in the title; the period is named only when that date is
    // absent, though both go into the criteria.
    const QString titulo = QStringLiteral("Relação de Cheques: ") +
                           (emissao.isValid() ? DataPed->text().trimmed()
                                              : EdtInicio->text().trimmed() + QStringLiteral(" a ") + EdtFim->text().trimmed());
    QString subtitulo;
    if (!c.vendedor.isEmpty())
        subtitulo = QStringLiteral("Vendedor: ") + c.vendedor;
    // Register or closing replaces the salesperson in the subtitle instead of being added to it;
    // the salesperson still filters the rows.
    if (!vNCaixa.trimmed().isEmpty() || !vNFecha.trimmed().isEmpty())
        subtitulo = SubtituloCaixa(vNCaixa.trimmed(), vNFecha.trimmed());

    if (core::principal().vModImp != QLatin1String("Mini Impressora")) {
        TFrmRCheques r(CRec, this);
        r.QR.title = windowTitle();
        r.tit = titulo;
        r.Tit2 = subtitulo;
        ampulheta.desliga();
        SaidaRelatorio(r, tipo);
    } else {
        ImpMini_Cheques(tipo, titulo, subtitulo);
    }
}

void TFrmCheques::ListaDoCaixa(const QString& data, const QString& caixa, const QString& fechamento,
                               const QString& tipo)
{
    TFrmCheques f;
    f.DataPed->setText(data);
    f.TipoRel = QStringLiteral("Fechamento");
    if (!caixa.trimmed().isEmpty())
        f.vNCaixa = caixa.trimmed();
    if (!fechamento.trimmed().isEmpty())
        f.vNFecha = fechamento.trimmed();
    f.Relatorio(tipo);
}

// Needs CRec opened by Relatorio. When the receipt printer cannot be activated it returns with no
// output; otherwise the text is composed for the viewer's width before being sent to the preview
// or printer that tipo selects.
void TFrmCheques::ImpMini_Cheques(const QString& tipo, const QString& Tit1, const QString& Tit2)
{
    auto v = Bib::NovoVisualizadorTexto();
    if (!v->AtivaMiniImpressora())
        return;
    v->Cupom() = TextoCheques(CRec, v->Largura(), NomeEmpresa(), Tit1, Tit2);
    SaidaCupom(*v, tipo);
}

} // namespace nvx::cash
