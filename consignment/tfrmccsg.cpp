/*
 * Collects criteria for goods held on consignment and turns them into one of two reports. The
 * constructor builds and wires the fields, and the first show fills the section combo from the
 * shared DM->Secao. From there control runs through BtnVisClick: ChecaDt copies the fields into a
 * CriteriosConsignados, the Resumo box picks the query to open, and an empty result ends in a
 * message. Otherwise a report over that query gets its heading from cabecalho and goes to
 * MostraRelatorio. Supplier lookups leave their row in the shared DM->Fornec, so the name is read
 * straight after the lookup.
 */
#include "consignment/tfrmccsg.h"
#include "consignment/tfrmrcsg.h"
#include "consignment/tfrmrescsg.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;

namespace {

// The parent widget owns the field. The hint is decoded as UTF-8 because it carries accents; a
// null hint sets no tooltip.
QLineEdit* campoConsignado(QWidget* pai, const char* nome, const char* dica = nullptr)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (dica)
        e->setToolTip(QString::fromUtf8(dica));
    return e;
}

// A column missing from the dataset gives an empty text, since findField returns null for it.
QString textoSecao(db::DataSet& s, const char* campo)
{
    const db::Field* f = s.findField(QLatin1String(campo));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

// DM must exist before the dialog is built: both queries take its connection in the initialiser
// list.
TFrmCCsg::TFrmCCsg(QWidget* parent) : TFrmModFiltro(parent), LvCsg(&DM->connection()), ResConsig(&DM->connection())
{
    setObjectName(QStringLiteral("FrmCCsg"));
    setWindowTitle(QStringLiteral("Produtos Consignados"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Fornec"), 0, 0);
    EdtForn = campoConsignado(corpo, "EdtForn", "Digite o código do fornecedor");
    EdtForn->setMaxLength(8);
    g->addWidget(EdtForn, 0, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&F", "Selecione o fornecedor");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todos os fornecedores");
    g->addWidget(LblEditora, 0, 3, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Período"), 1, 0);
    dtInicio = campoConsignado(corpo, "dtInicio", "Data inicial");
    g->addWidget(dtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "a"), 1, 2);
    dtFim = campoConsignado(corpo, "dtFim", "Data final");
    // The end starts at the server's date, not the workstation's; the start stays empty, which
    // ChecaDt takes as no lower limit.
    dtFim->setText(Bib::DataHoraServidor().date().toString(QStringLiteral("dd/MM/yy")));
    g->addWidget(dtFim, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "#Livro/ISBN"), 2, 0);
    EdtCod = campoConsignado(corpo, "EdtCod");
    g->addWidget(EdtCod, 2, 1);
    BtnPesq = core::CriaBotao(corpo, "BtnPesq", "&Pesquisar", 0, "Pesquisar");
    g->addWidget(BtnPesq, 2, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label5", "Título"), 3, 0);
    EdtTit = campoConsignado(corpo, "EdtTit");
    g->addWidget(EdtTit, 3, 1, 1, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label6", "Autor"), 4, 0);
    EdtAutor = campoConsignado(corpo, "EdtAutor");
    g->addWidget(EdtAutor, 4, 1, 1, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label7", "Seção"), 5, 0);
    EdtSecao = new QComboBox(corpo);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    g->addWidget(EdtSecao, 5, 1, 1, 4);
    // The position of a caption is the value sent as k.ordem (0 Data, 1 Autor, 2 Título, 3
    // Editora), so reordering the captions changes the sort requested.
    Ordem = new core::GrupoRadio(corpo, "Ordem", "Classificado por", {"Data", "Autor", "Título", "Editora"}, 0);
    g->addWidget(Ordem, 6, 0, 1, 5);
    Resumo = new QCheckBox(QStringLiteral("Resumo p/Fornecedor"), corpo);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    Resumo->setToolTip(QStringLiteral("Marque para gerar Relatório com Resumo por fornecedor"));
    g->addWidget(Resumo, 7, 0, 1, 5);
    g->setColumnStretch(4, 1);
    // The cast is unchecked and relies on the base form's layout being a QVBoxLayout. Index 0 puts
    // the fields above whatever the base form laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    connect(EdtForn, &QLineEdit::textChanged, this, [this] { EdtFornChange(); });
    for (QLineEdit* e : {EdtCod, EdtTit, EdtAutor})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    resize(560, 400);
}

// Fills the combo once. The blank entry added first keeps the count above zero even when there are
// no sections, so later shows return early.
void TFrmCCsg::showEvent(QShowEvent* e)
{
    TFrmModFiltro::showEvent(e);
    if (EdtSecao->count())
        return;
    db::Query& secao = DM->Secao;
    if (!secao.active())
        secao.open();
    // The blank entry has no user data, so ChecaDt reads an empty section code from it, meaning no
    // section chosen.
    EdtSecao->addItem(QString());
    for (secao.first(); !secao.eof(); secao.next())
        EdtSecao->addItem(textoSecao(secao, "CODIGO") + QStringLiteral(" - ") + textoSecao(secao, "NOME"),
                          textoSecao(secao, "CODIGO"));
}

// Runs on each change of the text, but the length test comes first, so a code that is not yet 6
// characters costs no lookup. An unknown code blanks the label.
void TFrmCCsg::EdtFornChange()
{
    const QString codigo = EdtForn->text().trimmed().toUpper();
    const bool achou = codigo.size() == 6 && Bib::AchaFornecedor(codigo);
    LblEditora->setText(achou ? DM->Fornec[QStringLiteral("NOME")].asString().trimmed() : QString());
}

void TFrmCCsg::BtnEditoraClick()
{
    core::EscolheParte(QStringLiteral("TFrmForn"), EdtForn, LblEditora, this, QStringLiteral("BtnEditora"));
}

void TFrmCCsg::BtnPesqClick()
{
    // An empty map means no product was picked; the typed texts stay as they are.
    const QVariantMap p = core::EscolheProduto(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this);
    if (p.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p.value(QStringLiteral("nbook")).toString().trimmed());
    EdtAutor->setText(p.value(QStringLiteral("author")).toString().trimmed());
    EdtTit->setText(p.value(QStringLiteral("title")).toString().trimmed());
}

bool TFrmCCsg::ChecaDt(CriteriosConsignados& k)
{
    k = {};
    // A start that is empty or not a date is no lower limit.
    if (!Bib::TentaConverteData(dtInicio->text(), &k.inicio))
        k.inicio = QDate();
    // The end date is required. On failure the remaining criteria are not filled in, so k must not
    // be used after a false return.
    if (!Bib::TentaConverteData(dtFim->text(), &k.fim)) {
        ui::error(QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return false;
    }
    k.filial = core::principal().vFilial;
    k.fornecedor = EdtForn->text().trimmed().toUpper();
    k.nbook = EdtCod->text().trimmed();
    k.secao = EdtSecao->currentData().toString().trimmed();
    k.ordem = Ordem->currentIndex();
    return true;
}

// The criteria decide which parts appear, while the dates are shown as typed. With 01/03/24,
// 31/03/24 and supplier ABC123 the detail heading reads "Produtos Consignados de 01/03/24 até
// 31/03/24 - ABC123" plus the name; the summary leaves the supplier out.
QString TFrmCCsg::cabecalho(const CriteriosConsignados& k, bool detalhe) const
{
    const QString fim = dtFim->text().trimmed();
    QString t = QStringLiteral("Produtos Consignados")
                + (k.inicio.isValid() ? QString(QStringLiteral(" de ") + dtInicio->text().trimmed() + QStringLiteral(" até ") + fim)
                                      : QString(QStringLiteral(" até ") + fim));
    if (detalhe && !k.fornecedor.isEmpty())
        t += QStringLiteral(" - ") + k.fornecedor + QLatin1Char(' ') + LblEditora->text().trimmed();
    if (!k.secao.isEmpty()) {
        const QString item = EdtSecao->currentText();
        // Cuts the name out of the caption: in "12 - Infantil" the separator is at 2, so mid(5)
        // gives "Infantil". A later " - " inside the name is kept.
        const qsizetype traco = item.indexOf(QStringLiteral(" - "));
        t += QStringLiteral(" - Seção: ") + k.secao + QStringLiteral(" - ") + (traco >= 0 ? item.mid(traco + 3) : QString());
    }
    return t;
}

void TFrmCCsg::BtnVisClick(QObject* Sender)
{
    CriteriosConsignados k;
    if (!ChecaDt(k))
        return;
    const bool resumo = Resumo->isChecked();
    // The report reads this same query, so it has to stay open until the report is done; being a
    // member, it outlives the call.
    db::Query& lista = resumo ? ResConsig : LvCsg;
    {
        core::Ampulheta ampulheta;
        if (resumo)
            AbreResumoConsignados(lista, DM->connection(), k);
        else
            AbreConsignados(lista, DM->connection(), k);
    }
    if (lista.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existe consignação em aberto deste fornecedor"));
        return;
    }
    const bool imprime = Sender == BtnImp;
    // Sets the heading before the report is shown. The report objects are locals of the branches
    // below and are destroyed once this returns.
    const auto mostra = [&](core::TFrmModRel& r, QString& titulo) {
        titulo = cabecalho(k, !resumo);
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, imprime);
    };
    if (resumo) {
        TFrmResCsg r(lista, this);
        mostra(r, r.titulo);
    } else {
        TFrmRCsg r(lista, this);
        mostra(r, r.titulo);
    }
}

} // namespace nvx::consignment
