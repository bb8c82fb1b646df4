/*
 * Asks for criteria on goods out on exam or at events and delivers the result as a printed report,
 * an e-mail or a spreadsheet. ChecaDt turns the fields into a CriteriosExame; GeraSQL opens either
 * the grouped ExameLv or the shared per-item DM->LvExame and reports an empty result. BtnVisClick
 * then chooses the layout, or takes the separate summary path through ResExame. E-mail and
 * spreadsheet force the per-item list and are enabled only while a customer is set. Customer and
 * publisher lookups move the same shared DM->CF, so code that needs the customer's row opens it
 * again first.
 */
#include "consignment/tfrmclvexa.h"
#include "consignment/planilhaexame.h"
#include "consignment/tfrmrlvexa2.h"
#include "consignment/tfrmrlvexa3.h"
#include "consignment/tfrmrlvexa4.h"
#include "consignment/tfrmrlvexa5.h"
#include "consignment/tfrmrrexa.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "mail/tfrmemail.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// The parent widget owns the field; the hint is decoded as UTF-8, and a null one sets no tooltip.
QLineEdit* campoExame(QWidget* pai, const char* nome, const char* dica = nullptr)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (dica)
        e->setToolTip(QString::fromUtf8(dica));
    return e;
}

// Gives an empty name when the company dataset is closed or lacks the column, so headings built
// from it still work.
QString empresaExame()
{
    const db::Field* f = DM->Empr.active() ? DM->Empr.findField(QStringLiteral("NOME")) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TFrmCLvExa::TFrmCLvExa(QWidget* parent) : TFrmModFiltro(parent), ExameLv(&DM->connection()), ResExame(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCLvExa"));
    setWindowTitle(QStringLiteral("Produtos em Exame/Consignação"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Período"), 0, 0);
    dtInicio = campoExame(corpo, "dtInicio", "Data inicial");
    g->addWidget(dtInicio, 0, 1);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "até"), 0, 2);
    dtFim = campoExame(corpo, "dtFim", "Data final");
    dtFim->setText(Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yy")));
    g->addWidget(dtFim, 0, 3);
    Resumo = new QCheckBox(QStringLiteral("Resumo por Cliente"), corpo);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    Resumo->setToolTip(QStringLiteral("Mostrar Relatório com Resumo por Cliente/Congresso"));
    g->addWidget(Resumo, 1, 0, 1, 2);
    // Index 1, "Produto", is what ChecaDt turns into porProduto; keep the order of the captions.
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Agrupados por:", {"Cliente", "Produto"}, 0);
    g->addWidget(Ordem, 1, 2, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Código/ISBN"), 2, 0);
    EdtCod = campoExame(corpo, "EdtCod");
    g->addWidget(EdtCod, 2, 1);
    BtnPesq = core::CriaBotao(corpo, "BtnPesq", "&Pesquisar");
    g->addWidget(BtnPesq, 2, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "Autor"), 3, 0);
    EdtAutor = campoExame(corpo, "EdtAutor");
    g->addWidget(EdtAutor, 3, 1, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label5", "Título"), 4, 0);
    EdtTit = campoExame(corpo, "EdtTit");
    g->addWidget(EdtTit, 4, 1, 1, 3);
    LblCliente = core::CriaRotulo(corpo, "LblCliente", "Cliente");
    g->addWidget(LblCliente, 5, 0);
    EdtCF = campoExame(corpo, "EdtCF", "Digite o código do cliente/congresso");
    EdtCF->setMaxLength(8);
    g->addWidget(EdtCF, 5, 1);
    BtnCF = core::CriaBotaoSeletor(corpo, "BtnCF", "&C", "Selecione o cliente");
    g->addWidget(BtnCF, 5, 2);
    LblCF = core::CriaRotulo(corpo, "LblCF", "Todos os clientes");
    g->addWidget(LblCF, 5, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label6", "Editora:"), 6, 0);
    EdtEdit = campoExame(corpo, "EdtEdit");
    EdtEdit->setMaxLength(8);
    g->addWidget(EdtEdit, 6, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(BtnEditora, 6, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(LblEditora, 6, 3);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    BtnEmail = core::CriaBotao(corpo, "BtnEmail", "E&mail", 0, "Enviar Email");
    BtnXLS = core::CriaBotao(corpo, "BtnXLS", "&Planilha", 0, "Gerar Planilha Excel");
    g->addWidget(BtnLimpar, 7, 0);
    g->addWidget(BtnEmail, 7, 1);
    g->addWidget(BtnXLS, 7, 2);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Has to come after BtnEmail and BtnXLS are created, because it dereferences both. No customer
    // is set at the start, so both begin disabled.
    habilitaCliente(false);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnXLS, [this] { BtnXLSClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    connect(BtnCF, &QToolButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    // textChanged also fires when the program sets or clears the text, which BtnLimparClick has to
    // allow for.
    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCfChange(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    core::AoEnter(EdtCod, [this] { BtnPesqClick(); });
    resize(560, 380);
}

// The mode is kept nowhere but in the window caption. The constructor sets the exam caption, so
// the form is in event mode only after its caption is replaced by exactly this text; any other
// wording means exam.
bool TFrmCLvExa::modoEvento() const
{
    return windowTitle() == QStringLiteral("Produtos em Congresso/Evento");
}

// E-mail and spreadsheet are addressed to one customer, so both follow whether a customer is set.
void TFrmCLvExa::habilitaCliente(bool sim)
{
    BtnEmail->setEnabled(sim);
    BtnXLS->setEnabled(sim);
}

// Looks the customer up from the sixth character on, so typing a seventh or eighth repeats the
// lookup. A shorter or unknown code blanks the name and disables the e-mail and spreadsheet
// buttons again.
void TFrmCLvExa::EdtCfChange()
{
    const QString codigo = EdtCF->text().trimmed();
    const bool achou = codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("C"), codigo);
    LblCF->setText(achou ? DM->CF[QStringLiteral("NOME")].asString().trimmed() : QString());
    habilitaCliente(achou);
}

// This opens DM->CF on a publisher, the same dataset the customer lookup uses. After it DM->CF
// need not stand on the customer typed in EdtCF.
void TFrmCLvExa::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    if (codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("F"), codigo))
        LblEditora->setText(DM->CF[QStringLiteral("NOME")].asString().trimmed());
}

void TFrmCLvExa::BtnCFClick()
{
    if (core::EscolheParte(QStringLiteral("TFrmCliforn"), EdtCF, LblCF, this, QStringLiteral("BtnCF")))
        habilitaCliente(true);
}

void TFrmCLvExa::BtnEditoraClick()
{
    core::EscolheParte(QStringLiteral("TFrmForn"), EdtEdit, LblEditora, this, QStringLiteral("BtnEditora"));
}

void TFrmCLvExa::BtnPesqClick()
{
    const QVariantMap p = core::EscolheProduto(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this);
    // Nothing picked: the typed texts stay.
    if (p.isEmpty())
        return;
    EdtCod->setText(p.value(QStringLiteral("nbook")).toString().trimmed());
    EdtAutor->setText(p.value(QStringLiteral("author")).toString().trimmed());
    EdtTit->setText(p.value(QStringLiteral("title")).toString().trimmed());
}

// Clears the product, customer and publisher fields; the dates, the grouping and the Resumo box
// keep their values.
void TFrmCLvExa::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtCF, EdtEdit})
        e->clear();
    // Must follow the loop: clearing EdtCF fires EdtCfChange, which blanks LblCF and would wipe
    // this caption if it were set earlier.
    LblCF->setText(QStringLiteral("Todos os clientes"));
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    habilitaCliente(false);
}

bool TFrmCLvExa::ChecaDt(CriteriosExame& k)
{
    // The reset leaves k.inicio invalid, which stands for no lower limit when the start field is
    // skipped below. A start that is filled in but not a date stops the run.
    k = {};
    // A start field that begins with a blank is no start.
    if (!dtInicio->text().isEmpty() && !dtInicio->text().startsWith(QLatin1Char(' '))
        && !Bib::TentaConverteData(dtInicio->text(), &k.inicio)) {
        ui::error(QStringLiteral("Data inválida"));
        dtInicio->setFocus();
        return false;
    }
    if (!Bib::TentaConverteData(dtFim->text(), &k.fim)) {
        ui::error(QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return false;
    }
    // The criteria from here on are set only once both dates passed, so k is incomplete after a
    // false return.
    k.evento = modoEvento();
    k.filial = core::principal().vFilial;
    k.nbook = EdtCod->text().trimmed();
    k.cliente = EdtCF->text().trimmed();
    k.editora = EdtEdit->text().trimmed();
    k.porProduto = Ordem->currentIndex() == 1;
    return true;
}

bool TFrmCLvExa::GeraSQL(const CriteriosExame& k, bool itens)
{
    // Passing itens skips the ListaAgrupada test, so the e-mail and the spreadsheet get
    // DM->LvExame even when "Produto" is chosen. BtnVisClick picks its query by its own tests, so
    // those must agree with ListaAgrupada: a change to one needs the same change in the other.
    const bool agrupado = !itens && ListaAgrupada(k);
    db::Query& lista = agrupado ? ExameLv : DM->LvExame;
    {
        // The block ends the Ampulheta before the message below can open.
        core::Ampulheta ampulheta;
        AbreItensExame(lista, DM->connection(), k, agrupado);
    }
    if (lista.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem Produtos com estes critérios"));
        return false;
    }
    return true;
}

// Appends the publisher's name only when a publisher is given, after the text PeriodoExame returns
// for the dates.
QString TFrmCLvExa::tituloDaLista(const CriteriosExame& k) const
{
    QString t = (k.evento ? QStringLiteral("Produtos em Congresso/Evento") : QStringLiteral("Produtos em Exame")) + PeriodoExame(k);
    if (!k.editora.isEmpty())
        t += QStringLiteral(" - ") + Bib::NomeCliforn(k.editora, QStringLiteral("F"));
    return t;
}

// The summary has its own query and returns early. For the lists the first filled criterion
// decides the layout: product, then customer, then the grouping.
void TFrmCLvExa::BtnVisClick(QObject* Sender)
{
    CriteriosExame k;
    if (!ChecaDt(k))
        return;
    const bool imprime = Sender == BtnImp;
    // The heading references belong to the concrete report, while the report itself comes as its
    // base type. They are filled before showing, as the report is a local that ends soon after.
    const auto mostra = [&](core::TFrmModRel& r, QString& titulo, QString& subtitulo, const QString& t, const QString& s) {
        titulo = t;
        subtitulo = s;
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, imprime);
    };
    if (Resumo->isChecked()) {
        {
            core::Ampulheta ampulheta;
            AbreResumoExame(ResExame, DM->connection(), k);
        }
        if (ResExame.isEmpty()) {
            ui::showMessage(QStringLiteral("Não existem Produtos com estes critérios"));
            return;
        }
        // The second line names the publisher, unless a product is given, which replaces it: with
        // both filled in, the line shows the product code and the title from EdtTit.
        QString segunda = k.editora.isEmpty() ? QString() : Bib::NomeCliforn(k.editora, QStringLiteral("F"));
        if (!k.nbook.isEmpty())
            segunda = k.nbook + QLatin1Char(' ') + EdtTit->text().trimmed();
        TFrmRRExa r(ResExame, this);
        mostra(r, r.titulo, r.subtitulo,
               (k.evento ? QStringLiteral("Resumo de Produtos em Congresso/Evento") : QStringLiteral("Resumo de Produtos em Exame"))
                   + PeriodoExame(k),
               segunda);
        return;
    }
    if (!GeraSQL(k))
        return;
    const QString titulo = tituloDaLista(k);
    // With product and customer both filled in, the product layout wins and reads the grouped
    // ExameLv. EstDisp is asked for a single product at the current branch, so this layout needs
    // k.nbook.
    if (!k.nbook.isEmpty()) {
        TFrmRlvexa3 r(ExameLv, EstDisp(DM->connection(), k.nbook, k.filial), this);
        mostra(r, r.titulo, r.subtitulo, titulo, QString());
    } else if (!k.cliente.isEmpty()) {
        // A customer takes precedence over the grouping: with "Produto" selected as well, this
        // per-item layout is still the one used.
        TFrmRlvexa2 r(DM->LvExame, this);
        mostra(r, r.titulo, r.subtitulo, titulo,
               QStringLiteral("Cliente: ") + k.cliente + QStringLiteral(" - ") + LblCF->text().trimmed());
    } else if (k.porProduto) {
        TFrmRLvExa5 r(ExameLv, this);
        mostra(r, r.titulo, r.subtitulo, titulo, QString());
    } else {
        TFrmRLvExa4 r(DM->LvExame, this);
        mostra(r, r.titulo, r.subtitulo, titulo, QString());
    }
}

void TFrmCLvExa::BtnEmailClick()
{
    CriteriosExame k;
    // The customer gets the item detail whatever the grouping.
    if (!ChecaDt(k) || !GeraSQL(k, true))
        return;
    // Puts DM->CF back on the customer, since a publisher lookup may have moved it; the address
    // below is read from it.
    Bib::AbreCliforn(QStringLiteral("C"), k.cliente);
    mail::TFrmEmail f(this);
    f.LblOp->setText(QStringLiteral("Relatório:"));
    const QString fim = k.fim.toString(QStringLiteral("dd/MM/yy"));
    // With a start the label reads "Produtos Consignados: 01/03/24 a 31/03/24 - ", without one
    // "Produtos Consignados até 31/03/24".
    f.LblDescricao->setText(k.inicio.isValid() ? QString(QStringLiteral("Produtos Consignados: ") + k.inicio.toString(QStringLiteral("dd/MM/yy"))
                                                             + QStringLiteral(" a ") + fim + QStringLiteral(" - "))
                                               : QString(QStringLiteral("Produtos Consignados até ") + fim));
    f.EdAssunto->setText(QStringLiteral("Produtos Consignados - ") + empresaExame());
    // The address is filled in only if DM->CF is open and has the column; otherwise the field is
    // left alone.
    if (const db::Field* email = DM->CF.active() ? DM->CF.findField(QStringLiteral("EMAIL")) : nullptr)
        f.Emailto->setText(email->asString().trimmed());
    f.Corpo_LvExame();
    f.showModal();
}

void TFrmCLvExa::BtnXLSClick()
{
    CriteriosExame k;
    // The list is opened before a file name is asked for, so criteria without results never reach
    // the save dialog.
    if (!ChecaDt(k) || !GeraSQL(k, true))
        return;
    QString arquivo = ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(), QStringLiteral("excel|*.xlsx"));
    // An empty name means the dialog was cancelled; nothing is written.
    if (arquivo.isEmpty())
        return;
    // "exame" becomes "exame.xlsx" and "exame.XLSX" stays, but "exame.xls" becomes
    // "exame.xls.xlsx".
    if (!arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");
    Bib::AbreCliforn(QStringLiteral("C"), k.cliente);
    // A customer that is not found gives an empty name, and the sheet is still written with the
    // code alone.
    const QString nome = DM->CF.active() && !DM->CF.isEmpty() ? DM->CF[QStringLiteral("NOME")].asString().trimmed() : QString();
    // Declared outside the block so that the Ampulheta is gone before the result message opens.
    bool ok;
    {
        core::Ampulheta ampulheta;
        ok = GravaPlanilhaExame(DM->LvExame,
                                empresaExame() + QStringLiteral(" - Produtos Consignados até ") + dtFim->text().trimmed(),
                                QStringLiteral("Cliente: ") + k.cliente + QStringLiteral(" - ") + nome, arquivo);
    }
    if (ok)
        ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
    else
        ui::error(QStringLiteral("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
}

} // namespace nvx::consignment
