/*
 * Ranks products by their sales under the chosen criteria and delivers the ranking as a report or
 * a workbook. The constructor joins the shared ranking fields in campos with publisher, customer
 * and salesperson fields, and FormShow fills the salesperson list. The three output buttons share
 * BtnVisClick, which tells them apart by Sender, gathers the criteria, computes one Ranking and
 * writes it out. An event restriction is kept as text in LblProcesso, set by defineEvento and read
 * back at each run.
 */
#include "cash/tfrmcrank.h"
#include "cash/camposvendas.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/ranking/planilharanking.h"
#include "cash/ranking/ranking.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrrank.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;
using core::principal;

TFrmCRank::TFrmCRank(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCRank"));
    setWindowTitle(QStringLiteral("Ranking por Produtos"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // dtInicio, EdtOrdem and the other reference members are bound to the pointers inside campos
    // before this body runs. Assigning campos here fills those same pointers, so the references
    // are usable only from this line on.
    campos = CamposRanking::cria(corpo, g, 4, "Todos os Produtos vendidos", " Produtos mais vendidos");
    CriaCampoEditora(corpo, g, 1, EdtEdit, BtnEditora, LblEditora);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "Cliente:"), 2, 0);
    EdtCF = new QLineEdit(corpo);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setMaxLength(8);
    g->addWidget(EdtCF, 2, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&C", "Selecione o cliente");
    g->addWidget(BtnCF, 2, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label5", "Vendedor:"), 3, 0);
    EdtVend = new QComboBox(corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o vendedor"));
    g->addWidget(EdtVend, 3, 1, 1, 2);
    LblVend = core::CriaRotulo(corpo, "LblVend", "Todos os vendedores");
    g->addWidget(LblVend, 3, 3);
    BtnXLS = core::CriaBotao(corpo, "BtnXLS", "&Planilha", 0, "Criar Planilha EXCEL");
    g->addWidget(BtnXLS, 6, 0);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 6, 1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnXLS, [this] { BtnVisClick(BtnXLS); });
    // textChanged fires for typing and for code alike, so the handlers that set or clear these
    // fields write the labels afterwards.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCFChange(); });
    // activated reports only the user's choice; setting the index from code does not update
    // LblVend.
    connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    connect(BtnCF, &QToolButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    resize(520, 320);
}

void TFrmCRank::FormShow()
{
    PreencheVendedores(EdtVend);
}

// The label itself is the store: BtnVisClick recovers the event from its text through
// RestricaoEvento::doRotulo. Any other text written to LblProcesso would change what the next run
// restricts.
void TFrmCRank::defineEvento(const QString& codigo, const QString& nome)
{
    LblProcesso->setText(RestricaoEvento::rotulo(codigo, nome));
}

void TFrmCRank::EdtEditChange()
{
    MostraNomeEditora(EdtEdit, LblEditora);
}

void TFrmCRank::EdtCFChange()
{
    if (const QString nome = Bib::NomeCliforn(EdtCF->text().trimmed(), QStringLiteral("C")); !nome.isEmpty())
        LblCF->setText(nome);
}

void TFrmCRank::EdtVendChange()
{
    LblVend->setText(NomeVendedorEscolhido(EdtVend));
}

void TFrmCRank::BtnEditoraClick()
{
    EscolheEditora(this, EdtEdit, LblEditora);
}

void TFrmCRank::BtnCFClick()
{
    // An empty map means nothing was chosen, and both the code and the name stay as they were.
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmCliforn"), {}}, this, QStringLiteral("BtnCF"));
    if (r.isEmpty())
        return;
    EdtCF->setText(r.value(QStringLiteral("CODIGO")).toString());
    // Setting the code has already run EdtCFChange; this line then puts the name from the chosen
    // row in the label.
    LblCF->setText(r.value(QStringLiteral("NOME")).toString());
    EdtCF->setFocus();
}

void TFrmCRank::BtnLimparClick()
{
    EdtEdit->clear();
    EdtCF->clear();
    // The clears above run the change handlers, which may write to the labels, so the default
    // texts come after them.
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblCF->setText(QStringLiteral("Todos os clientes"));
    EdtOrdem->setCurrentIndex(0);
    dtInicio->setFocus();
}

// Sender is BtnXLS for the workbook and BtnImp for printing; any other sender gives the preview.
void TFrmCRank::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    if (!campos.lePeriodo(c))
        return;
    // The file name is asked for before the ranking is computed, so giving up the dialog costs no
    // query.
    QString arquivo;
    if (Sender == BtnXLS) {
        arquivo = sheet::ComExtensaoXlsx(ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(),
                                                               QStringLiteral("excel 2007-2010|*.xlsx")));
        if (arquivo.isEmpty())
            return;
    }
    c.filial = principal().vFilial;
    c.editora = EdtEdit->text().trimmed();
    c.cliente = EdtCF->text().trimmed();
    // The criterion is the code held as the entry's data, not the text on display.
    c.vendedor = EdtVend->currentData().toString();
    c.pessoa = campos.pessoa();
    // Turns the text left by defineEvento back into a code for the query and a title for the
    // report.
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    c.evento = evento.codigo;
    const QString periodo = campos.periodo();

    core::Ampulheta ampulheta;
    const Ranking r = rankingProdutos(DM->connection(), c, campos.ordem(), campos.posicoes());
    // An empty ranking ends here for all three buttons, so neither an empty workbook nor an empty
    // report is produced.
    if (r.linhas.empty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    if (Sender == BtnXLS) {
        const bool ok = gravaPlanilhaRanking(arquivo, r, periodo, ColunaEmpresa("CGC"), ColunaEmpresa("RAZSOCIAL"));
        // Switched off before either message, as the writing is over and the user has to answer.
        ampulheta.desliga();
        if (ok)
            ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
        else
            ui::error(QStringLiteral("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
        return;
    }
    TFrmRRank rel(r, this);
    rel.QR.title = windowTitle();
    // With an active event its title takes the place of the period in the heading.
    rel.Tit = QStringLiteral("Ranking de Vendas: ") + (evento.ativa() ? evento.titulo : periodo);
    // Only criteria that were filled in are named. With publisher 000123 and a salesperson 07 the
    // line reads "Editora: 000123 - name  Vendedor: 07 - name", the parts joined by two spaces.
    QStringList sub;
    if (!c.editora.isEmpty())
        sub << QStringLiteral("Editora: ") + c.editora + QStringLiteral(" - ") + LblEditora->text();
    if (!c.cliente.isEmpty())
        sub << QStringLiteral("Cliente: ") + c.cliente + QStringLiteral(" - ") + LblCF->text();
    if (!c.vendedor.isEmpty())
        sub << QStringLiteral("Vendedor: ") + c.vendedor + QStringLiteral(" - ") + LblVend->text();
    rel.Subtit = sub.join(QStringLiteral("  "));
    ampulheta.desliga();
    SaidaRelatorio(rel, Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis"));
}

} // namespace nvx::cash
