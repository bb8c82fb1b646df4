/*
 * Runs the product search as two stacked pages, one for criteria and one for a single product's
 * details. A code goes through PesqCod and the other criteria through BtnPesqClick; one hit opens
 * the detail page, while several close the screen with OK and leave the list to the caller. The
 * detail page and its buttons work on the current row of DM->LvEst, so that row must stay put
 * while the page is shown. IncluiProduto turns such a row into a line of DM->AuxPed, guided by the
 * operation and party type held in contexto(). The chosen speciality travels through the ESPEC
 * field of the shared DM->AxLkp row.
 */
#include "catalog/tfrmpesq.h"
#include "catalog/textoscatalogo.h"
#include "catalog/listaespecialidades.h"
#include "catalog/tfrmvisproduto.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/servicos.h"
#include "catalog/acoesproduto.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/forms/componentes.h"
#include "core/forms/glifos.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nvx::catalog {

using nvx::core::Ampulheta;
using nvx::core::DM;
using nvx::core::contexto;
using nvx::core::principal;
using nvx::core::CriaBotao;
using nvx::core::CriaRotulo;
using nvx::core::GrupoRadio;
using nvx::core::DireitoUsuario;

namespace {

const QString kTodasEditorasFornecedores = QStringLiteral("Todas as editoras/fornecedores");

QString reais(double v)
{
    return QStringLiteral("R$ ") + nvx::formatMoney(v);
}

// Creates a field that turns typing into capitals. textEdited is emitted for user edits only, so
// the setText inside does not call the handler again. setText moves the cursor to the end, hence
// the saved position: a letter typed in the middle of a word leaves the cursor right behind it.
QLineEdit* edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace

// Builds both pages, applies the user's rights, fills the speciality box and only then connects
// the handlers, so that building the screen does not run them.
TFrmPesq::TFrmPesq(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPesq"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    setToolTip(QStringLiteral("Pesquisa de Livros"));
    auto* lay = new QVBoxLayout(this);
    Pgc = new QStackedWidget(this);
    Pgc->setObjectName(QStringLiteral("Pgc"));
    lay->addWidget(Pgc);

    // Criteria page.
    PagPesq = new QWidget;
    PagPesq->setObjectName(QStringLiteral("PagPesq"));
    auto* fl = new QFormLayout(PagPesq);
    fl->addRow(CriaRotulo(PagPesq, "LblCriterios", "Critérios de Pesquisa"));
    EdtCod = edit(PagPesq, "EdtCod");
    fl->addRow(u8("Código/ISBN:"), EdtCod);
    EdtAutor = edit(PagPesq, "EdtAutor");
    fl->addRow(QStringLiteral("Autor/Grupo:"), EdtAutor);
    EdtChaves = edit(PagPesq, "EdtChaves");
    fl->addRow(u8("Título/Palavras:"), EdtChaves);
    // BtnPesqClick reads this group by position: 0 start of title, 1 key words, 2 exact phrase.
    // Reordering the captions changes the search made.
    EdtPesqTit = new GrupoRadio(PagPesq, "EdtPesqTit", "Pesquisar por:",
                                {"Início do título", "Palavra(s) chave(s)", "Frase exata"}, 0);
    fl->addRow(EdtPesqTit);
    auto* linhaEd = new QHBoxLayout;
    EdtEdit = edit(PagPesq, "EdtEdit");
    BtnEditora = CriaBotao(PagPesq, "BtnEditora", "&E", 0, "Escolher a editora ou o fornecedor");
    LblEditora = CriaRotulo(PagPesq, "LblEditora", "Todas as editoras/fornecedores");
    linhaEd->addWidget(EdtEdit);
    linhaEd->addWidget(BtnEditora);
    linhaEd->addWidget(LblEditora, 1);
    fl->addRow(QStringLiteral("Editora/Forn:"), linhaEd);
    auto* linhaEsp = new QHBoxLayout;
    EdtEspec = new QComboBox(PagPesq);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->setMaxVisibleItems(8);
    BtnEspec = CriaBotao(PagPesq, "BtnEspec", "&D", 0, "Escolher a especialidade");
    LblEspec = CriaRotulo(PagPesq, "LblEspec", "Todas as especialidades");
    linhaEsp->addWidget(EdtEspec);
    linhaEsp->addWidget(BtnEspec);
    linhaEsp->addWidget(LblEspec, 1);
    fl->addRow(QStringLiteral("Especialidade:"), linhaEsp);
    EdtOrdem = new GrupoRadio(PagPesq, "EdtOrdem", "Classificar por:", {"&Título", "&Autor/Grupo", "&Código"}, 0);
    fl->addRow(EdtOrdem);
    EdtDI = new GrupoRadio(PagPesq, "EdtDI", "Origem:", {"Am&bos", "&Nacional", "&Importado"}, 0);
    fl->addRow(EdtDI);
    // The order must match the situacoes table in BtnPesqClick. The last argument preselects
    // position 1, "Comercializáveis".
    RGStatus = new GrupoRadio(PagPesq, "RGStatus", "Status:",
                              {"Com Es&toque", "C&omercializáveis", "Ati&vos", "To&dos (+inativos)"}, 1);
    fl->addRow(RGStatus);
    auto* botoesPesq = new QHBoxLayout;
    BtnPesq = CriaBotao(PagPesq, "BtnPesq", "&Pesquisar", 5);
    // As the default button it answers Enter in the other fields; EdtCod handles its own Enter in
    // eventFilter.
    BtnPesq->setDefault(true);
    BtnLimpar = CriaBotao(PagPesq, "BtnLimpar", "&Limpar");
    BtnSair = CriaBotao(PagPesq, "BtnSair", "&Sair", 2);
    for (QPushButton* b : {BtnPesq, BtnLimpar, BtnSair})
        botoesPesq->addWidget(b);
    fl->addRow(botoesPesq);
    Pgc->addWidget(PagPesq);

    // Detail page.
    PagVis = new QWidget;
    PagVis->setObjectName(QStringLiteral("PagVis"));
    auto* vl = new QVBoxLayout(PagVis);
    LblAuthor = CriaRotulo(PagVis, "LblAuthor");
    lblAutor = CriaRotulo(PagVis, "lblAutor");
    LblTitulo = CriaRotulo(PagVis, "LblTitulo");
    LblNomeEditora = CriaRotulo(PagVis, "LblNomeEditora");
    LblFornCap = CriaRotulo(PagVis, "LblFornCap", "Fornec:");
    LblForn = CriaRotulo(PagVis, "LblForn");
    LblNomeEspec = CriaRotulo(PagVis, "LblNomeEspec");
    LblStatus = CriaRotulo(PagVis, "LblStatus");
    LblPreco = CriaRotulo(PagVis, "LblPreco");
    LblImportado = CriaRotulo(PagVis, "LblImportado", "IMPORTADO!");
    LblInativo = CriaRotulo(PagVis, "LblInativo", "INATIVO!");
    LblEncad = CriaRotulo(PagVis, "LblEncad");
    LblQtPag = CriaRotulo(PagVis, "LblQtPag");
    LblPeso = CriaRotulo(PagVis, "LblPeso");
    LblEstoque = CriaRotulo(PagVis, "LblEstoque");
    auto* linhaIsbn = new QHBoxLayout;
    BtnCopiaISBN = CriaBotao(PagVis, "BtnCopiaISBN", "ISBN");
    LblCodigos = CriaRotulo(PagVis, "LblCodigos");
    // Lets the user mark and copy part of the line, which holds both the product code and the
    // ISBN.
    LblCodigos->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linhaIsbn->addWidget(LblAuthor);
    linhaIsbn->addStretch(1);
    linhaIsbn->addWidget(LblCodigos);
    linhaIsbn->addWidget(BtnCopiaISBN);
    vl->addLayout(linhaIsbn);
    for (QWidget* w : std::initializer_list<QWidget*>{lblAutor, LblTitulo, LblNomeEditora, LblFornCap, LblForn,
                                                      LblNomeEspec, LblStatus, LblPreco, LblImportado, LblInativo,
                                                      LblEncad, LblQtPag, CriaRotulo(PagVis, "LblPesoCap", "Peso (g):"),
                                                      LblPeso, CriaRotulo(PagVis, "LblEstoqueCap", "Estoque:"),
                                                      LblEstoque})
        vl->addWidget(w);
    auto* botoesVis = new QHBoxLayout;
    BtnIncluir = CriaBotao(PagVis, "BtnIncluir", "&Incluir", 3);
    BtnFicha = CriaBotao(PagVis, "BtnFicha", "&Ficha");
    BtnEstoque = CriaBotao(PagVis, "BtnEstoque", "&Est Filiais", 4);
    BtnEstFFExt = CriaBotao(PagVis, "BtnEstFFExt", "E&st Fornec");
    BtnPesqVis = CriaBotao(PagVis, "BtnPesqVis", "&Pesquisar", 5);
    BtnSairVis = CriaBotao(PagVis, "BtnSairVis", "&Sair", 2);
    for (QPushButton* b : {BtnIncluir, BtnFicha, BtnEstoque, BtnEstFFExt, BtnPesqVis, BtnSairVis})
        botoesVis->addWidget(b);
    vl->addLayout(botoesVis);
    Pgc->addWidget(PagVis);

    // FormCreate.
    BtnIncluir->setEnabled(DireitoUsuario("VCLI") || DireitoUsuario("RESERVA") || DireitoUsuario("ORC"));
    BtnEstFFExt->setVisible(principal().UsaEstFornecedor);
    BtnEstoque->setVisible(true);
    // Filled before currentIndexChanged is connected, so the filling does not touch the scratch
    // row or the label.
    PreencheEspecialidades(EdtEspec);

    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { BtnSairClick(); });
    connect(BtnSairVis, &QPushButton::clicked, this, [this] { BtnSairClick(); });
    connect(BtnPesqVis, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    connect(BtnEstFFExt, &QPushButton::clicked, this, [this] { BtnEstFFExtClick(); });
    connect(BtnFicha, &QPushButton::clicked, this, [this] { BtnFichaClick(); });
    connect(BtnCopiaISBN, &QPushButton::clicked, this, [this] { BtnCopiaISBNClick(); });
    connect(BtnEditora, &QPushButton::clicked, this,
            [] { nvx::core::abreTela({QStringLiteral("TFrmForn"), {}}, QStringLiteral("BtnEditoraClick")); });
    connect(BtnEspec, &QPushButton::clicked, this, [this] { BtnEspecClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    // The speciality chosen lives in the shared scratch row, cleared at every creation.
    if (DM) {
        Bib::EditaAxLkp();
        DM->AxLkp[QStringLiteral("ESPEC")] = QString();
    }
    // Position 0 stands for all specialities and -1 for no selection; both give an empty code. The
    // scratch row is written only while it is in edit state, but the label follows in either case.
    connect(EdtEspec, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString codigo = i > 0 ? EdtEspec->itemData(i).toString() : QString();
        if (DM && DM->AxLkp.editing())
            DM->AxLkp[QStringLiteral("ESPEC")] = codigo;
        LblEspec->setText(i > 0 ? Bib::NomeEspec(codigo) : kTodasEspec);
    });
    // Installed on the code field alone, for its searches on Enter and on leaving.
    EdtCod->installEventFilter(this);
    Pgc->setCurrentWidget(PagPesq);
}

TFrmPesq::~TFrmPesq() = default;

// The scratch row only held the speciality chosen: nothing of it is posted.
void TFrmPesq::formClose()
{
    if (DM && DM->AxLkp.editing())
        DM->AxLkp.cancel();
}

// Each showing starts on the criteria page with an empty code; the other criteria keep their last
// values.
void TFrmPesq::formShow()
{
    Pesquisa();
}

bool TFrmPesq::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtCod && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps Enter from also reaching the default button, which would search a
        // second time. With a blank code the key passes on, and the default button can search by
        // the other criteria.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !EdtCod->text().trimmed().isEmpty()) {
            PesqCod();
            return true;
        }
    }
    if (watched == EdtCod && event->type() == QEvent::FocusOut) {
        // EdtCodExit: leaving the code field by the keyboard or the mouse searches,
        // unless the focus goes to "&Pesquisar" or "&Sair" (their click decides).
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        QWidget* destino = QApplication::focusWidget();
        // Switching to another window or opening a menu gives other focus reasons and so does not
        // search. The page test leaves out a focus loss that arrives once the detail page is
        // current.
        if ((r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason)
            && destino != BtnPesq && destino != BtnSair && Pgc->currentWidget() == PagPesq
            && !EdtCod->text().trimmed().isEmpty())
            PesqCod();
    }
    return TFrmBase::eventFilter(watched, event);
}

// Goes back to the criteria page before setting the focus, since a field on a hidden page cannot
// take it. Only the code is cleared, so the other criteria can be reused for the next search.
void TFrmPesq::Pesquisa()
{
    Pgc->setCurrentWidget(PagPesq);
    EdtCod->clear();
    EdtCod->setFocus();
}

// Searches by code alone, passing blanks for the other criteria. On failure the screen stays open
// with the typed code and the focus back in its field.
void TFrmPesq::PesqCod()
{
    if (!Bib::PesquisaLivros(EdtCod->text(), QString(), QString(), QStringLiteral("P"), false)) {
        EdtCod->setFocus();
        return;
    }
    // Reads the count from qtlv after the search. Exactly one product is shown here; otherwise the
    // screen closes with OK and the caller goes on with the list.
    if (DM->qtlv[QStringLiteral("qtde")].asInteger() == 1)
        mostraVis();
    else
        setModalResult(nvx::ui::mrOk);
}

// A filled code wins: the search then goes through PesqCod and ignores every other criterion.
// Otherwise the hits are counted first and the list is opened only when the count is acceptable.
void TFrmPesq::BtnPesqClick()
{
    if (!EdtCod->text().trimmed().isEmpty()) {
        PesqCod();
        return;
    }
    // ESPEC is read from the scratch row, not from the box, because BtnEspecClick can choose a
    // code the box does not contain.
    const QString espec = DM->AxLkp.editing() ? DM->AxLkp[QStringLiteral("ESPEC")].asString() : QString();
    // Origin, status and order do not count as criteria, so they cannot by themselves start a
    // search over the whole catalogue. Fields holding only spaces count as blank.
    if (EdtAutor->text().trimmed().isEmpty() && espec.trimmed().isEmpty() && EdtEdit->text().trimmed().isEmpty()
        && EdtChaves->text().trimmed().isEmpty()) {
        nvx::ui::showMessage(u8("É necessário preencher pelo menos 1 campo de pesquisa."));
        EdtCod->setFocus();
        return;
    }
    Ampulheta ampulheta;
    using Criterios = Bib::CriteriosProduto;
    Criterios k;
    k.autor = EdtAutor->text();
    k.espec = espec;
    k.editora = EdtEdit->text();
    k.titulo = EdtChaves->text();
    // Position 0, or anything unexpected, falls back to the start of the title.
    k.modoTitulo = EdtPesqTit->currentIndex() == 1   ? Criterios::Titulo::Palavras
                   : EdtPesqTit->currentIndex() == 2 ? Criterios::Titulo::Contem
                                                     : Criterios::Titulo::Inicio;
    // Becomes "D" for national, "I" for imported and empty for both, the same codes the DI column
    // is compared with in PagVisEnter.
    k.origem = EdtDI->currentIndex() == 1 ? QStringLiteral("D") : EdtDI->currentIndex() == 2 ? QStringLiteral("I") : QString();
    static const Criterios::Situacao situacoes[] = {Criterios::Situacao::ComEstoque,
                                                    Criterios::Situacao::Comercializaveis,
                                                    Criterios::Situacao::Ativos, Criterios::Situacao::Todas};
    // qBound keeps the index inside the four entries: 2 gives Ativos, and an index of -1 would
    // give ComEstoque instead of reading outside the table.
    k.situacao = situacoes[qBound(0, RGStatus->currentIndex(), 3)];
    const Bib::CondicaoLivros c = Bib::CondicaoProdutos(DM->connection().dialect(), k);
    const QString filial = principal().vFilial;
    // The count uses the same condition and branch as the list below, so qtde describes the rows
    // that would be opened.
    const int qtde = Bib::ContaProdutos(DM->qtlv, c, filial);
    if (qtde == 0) {
        // The hourglass goes off before each message, so the user does not answer a question under
        // a busy cursor.
        ampulheta.desliga();
        nvx::ui::showMessage(QStringLiteral("Não existem Produtos com estes critérios"));
        EdtCod->setFocus();
        return;
    }
    // Exactly 200 hits open without a question; 201 ask first, because the whole list would be
    // loaded.
    if (qtde > 200) {
        ampulheta.desliga();
        if (nvx::ui::ui().message(QStringLiteral("Atenção!"),
                                  QStringLiteral("Foram encontrados ") + QString::number(qtde)
                                      + QStringLiteral(" ítens com estes critérios. Continuar?"),
                                  nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
            != nvx::ui::Yes) {
            // At this point only the count has run and LvEst has not been reopened, so the user
            // can narrow the criteria and try again.
            EdtCod->setFocus();
            return;
        }
        // Turned on again for the opening of the list, which is the longer part after a "yes".
        ampulheta.liga();
    }
    // The leading space matters, as the clause is glued directly onto the condition's text.
    const QString ordem = EdtOrdem->currentIndex() == 1   ? QStringLiteral(" order by lv.author, lv.title")
                          : EdtOrdem->currentIndex() == 2 ? QStringLiteral(" order by lv.nbook")
                                                          : QStringLiteral(" order by lv.title");
    // The joins needed by the condition go into the select, then come its text and the order. The
    // condition object and the branch are passed along as they were for the count.
    Bib::AbreComCondicao(DM->LvEst, Bib::SelectLvEst(c.juncao) + c.sql + ordem, c, filial);
    ampulheta.desliga();
    if (qtde == 1)
        mostraVis();
    else
        setModalResult(nvx::ui::mrOk);
}

// Clears the typed fields and the speciality; the title mode, order, origin and status keep their
// choices.
void TFrmPesq::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtChaves, EdtEdit})
        e->clear();
    // Clearing EdtEdit runs EdtEditChange, but that ignores short text, so the label has to be
    // reset here.
    LblEditora->setText(kTodasEditorasFornecedores);
    EdtEspec->setCurrentIndex(0);
    // Set directly because the box emits no change when it already stood at position 0, and its
    // handler would then not write the label.
    LblEspec->setText(kTodasEspec);
    EdtCod->setFocus();
}

// Picks a speciality from the full table. When the choice is abandoned, the box, the scratch row
// and the label all stay as they were.
void TFrmPesq::BtnEspecClick()
{
    QString codigo, nome;
    if (!nvx::core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                        QStringLiteral("select * from espec order by nome"), codigo, nome, this))
        return;
    // The list box follows, and with it the scratch row; the name is the one picked.
    const int i = EdtEspec->findData(codigo);
    // A code missing from the box gives -1 and selects position 0, whose handler may empty ESPEC.
    // That is why the code and name are written after this line: reversed, the handler would wipe
    // the choice.
    EdtEspec->setCurrentIndex(i < 0 ? 0 : i);
    if (DM->AxLkp.editing())
        DM->AxLkp[QStringLiteral("ESPEC")] = codigo;
    LblEspec->setText(nome);
    EdtEspec->setFocus();
}

// Looks the name up only from the sixth character on: "12345" does nothing, "123456" is searched.
// This spares a query for each of the first keystrokes.
void TFrmPesq::EdtEditChange()
{
    const QString c = EdtEdit->text().trimmed();
    if (c.size() > 5 && Bib::AbreCliforn(QStringLiteral("F"), c))
        LblEditora->setText(Bib::NomeFornecedor(c));
}

// The page is made current before it is filled and before BtnIncluir takes the focus, so Enter can
// include the product at once.
void TFrmPesq::mostraVis()
{
    Pgc->setCurrentWidget(PagVis);
    PagVisEnter();
    BtnIncluir->setFocus();
}

// Copies the current row of DM->LvEst into the labels. The row must already be placed on the
// product, because nothing is searched here.
void TFrmPesq::PagVisEnter()
{
    nvx::db::DataSet& lv = DM->LvEst;
    auto s = [&lv](const char* c) { return lv[QString::fromLatin1(c)].asString(); };
    LblAuthor->setText(s("AUTHOR"));
    LblCodigos->setText(QStringLiteral("Código: ") + s("NBOOK") + QStringLiteral("   ISBN: ") + s("ISBN1"));
    lblAutor->setText(s("AUTOR"));
    LblTitulo->setText(s("TITLE") + QLatin1Char('\n') + s("COLECAO"));
    const QString pub = s("PUBLISHER");
    // AchaFornecedor leaves the match in DM->Fornec, which the supplier's search below reuses; the
    // publisher's name is therefore kept in its own variable. An unknown publisher gives an empty
    // name.
    const QString nomePub =
        Bib::AchaFornecedor(pub) ? DM->Fornec[QStringLiteral("NOME")].asString() : QString();
    LblNomeEditora->setText(nomePub);
    if (s("SUPPLIER") != pub) {
        if (Bib::AchaFornecedor(s("SUPPLIER")))
            LblForn->setText(DM->Fornec[QStringLiteral("NOME")].asString());
    } else {
        // Publisher and supplier are the same code, so the name already found serves and no second
        // search is needed.
        LblForn->setText(nomePub);
    }
    // Under base code 3127 the supplier's name and its caption are both hidden; any other base
    // shows them.
    const bool ocultaForn = Bib::CodigoBase() == QLatin1String("3127");
    LblForn->setVisible(!ocultaForn);
    LblFornCap->setVisible(!ocultaForn);

    QString espec = Bib::NomeEspec(s("SUBJ1"));
    // Adds the second and third specialities only when they have a name, so an empty SUBJ2 gives
    // "first / third" without a stray separator.
    for (const char* c : {"SUBJ2", "SUBJ3"}) {
        const QString n = Bib::NomeEspec(s(c));
        if (!n.isEmpty())
            espec += QStringLiteral(" / ") + n;
    }
    LblNomeEspec->setText(espec);

    const QString moeda = s("MOEDA");
    const double venda = Bib::ConverteMoeda(moeda, lv[QStringLiteral("SELLPR")].asFloat());
    QString status;
    if (!s("STATCD").trimmed().isEmpty() && DM) {
        // The status table is opened at first need and left open, so later products reuse it. A
        // code not found there leaves the text empty.
        if (!DM->Status.active())
            DM->Status.open();
        const QVariant nome = DM->Status.lookup(QStringLiteral("CODIGO"), {s("STATCD")}, QStringLiteral("NOME"));
        if (nome.isValid() && !nome.isNull())
            status = nome.toString() + QStringLiteral("  ") + s("STATDT");
    }
    // Status "P" replaces the looked-up text with both prices. With LIST 100 and SELLPR 80 in
    // local currency it announces from 100 to 80, in red.
    if (s("STATCD") == QLatin1String("P")) {
        status = u8("PROMOÇÃO!  De: ")
                 + reais(Bib::ConverteMoeda(moeda, lv[QStringLiteral("LIST")].asFloat()))
                 + QStringLiteral(" por ") + reais(venda);
        LblStatus->setStyleSheet(QStringLiteral("color: red"));
    } else {
        // The label is reused from one product to the next, so the colour must be put back after a
        // promotion.
        LblStatus->setStyleSheet(QStringLiteral("color: black"));
    }
    LblStatus->setText(status);
    // For party type "FF" the price shown is LIST; for the others it is the converted sale price.
    LblPreco->setText(contexto().vTipoCF == QLatin1String("FF") ? reais(lv[QStringLiteral("LIST")].asFloat())
                                                                  : reais(venda));
    LblImportado->setVisible(s("DI") == QLatin1String("I"));
    LblInativo->setVisible(!lv[QStringLiteral("ATIVO")].asBoolean());
    const QString b = s("BINDING");
    // A binding code outside these four shows nothing.
    LblEncad->setText(b == QLatin1String("P")   ? QStringLiteral("Brochura")
                      : b == QLatin1String("S") ? QStringLiteral("Espiral")
                      : b == QLatin1String("C") ? QStringLiteral("Capa Dura")
                      : b == QLatin1String("E") ? QStringLiteral("E-BOOK")
                                                : QString());
    if (lv[QStringLiteral("QTPAG")].asInteger() > 0)
        LblQtPag->setText(s("QTPAG"));
    if (lv[QStringLiteral("PESO")].asFloat() > 0)
        LblPeso->setText(s("PESO"));
    // The quantities are fetched through a function that reads a column by name, so the helper
    // works from this row without knowing the dataset. The location, when there is one, goes on a
    // line of its own.
    QString est = Bib::QuantidadesEstoque([&lv](const char* c) { return lv[QString::fromLatin1(c)].asInteger(); }, true);
    if (!s("LOCEST").isEmpty())
        est += QLatin1Char('\n') + QStringLiteral("Local: ") + s("LOCEST");
    LblEstoque->setText(est);
}

// Checks one product and, if it passes, appends it to DM->AuxPed with quantity 1. The order is
// price, goods already held or pending, stock, then prices; every refusal returns before append,
// so no half-filled line remains. listado marks a product taken from a list, whose messages must
// name it. direto marks the direct inclusion, which also affects the operation on a stock refusal.
TFrmPesq::Inclusao TFrmPesq::IncluiProduto(nvx::db::DataSet& lv, const QString& cliente, bool listado, bool direto)
{
    nvx::core::Principal& p = principal();
    auto s = [&lv](const char* c) { return lv[QString::fromLatin1(c)].asString(); };
    auto f = [&lv](const char* c) { return lv[QString::fromLatin1(c)].asFloat(); };
    const QString nbook = s("NBOOK");
    // Empty for a single product, as the detail page already shows which one is meant.
    const QString nomeProduto = listado ? nbook + QStringLiteral(" - ") + s("TITLE") + QLatin1Char('\r') : QString();

    // Has a result of its own, so a caller can tell a missing price from a refusal.
    if (f("SELLPR") == 0) {
        nvx::ui::error(QStringLiteral("Não é possível incluir produtos sem preço de venda."));
        return Inclusao::SemPreco;
    }

    // Products the party already holds or has pending.
    auto tem = [&nbook](nvx::db::DataSet& ds) {
        // A closed dataset counts as holding nothing. A hit moves that dataset's current row to
        // the product.
        return ds.active() && ds.locate(QStringLiteral("nbook"), nbook);
    };
    if (tem(DM->AxExame) || tem(DM->AxReserva)) {
        // Only party type "CL" leaves the choice to the user; "FF" and "FI" are refused outright,
        // and any other type passes on to the stock test.
        if (contexto().vTipoCF == QLatin1String("CL")) {
            if (nvx::ui::ui().message(QStringLiteral("Atenção!"),
                                      nomeProduto
                                          + QStringLiteral("O cliente possui este produto em exame/reserva. Incluir?"),
                                      nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
                != nvx::ui::Yes)
                return Inclusao::Recusado;
        } else if (contexto().vTipoCF == QLatin1String("FF")) {
            nvx::ui::showMessage(listado ? QStringLiteral("Existe pedido em aberto do produto ") + nbook
                                         : QStringLiteral("Existe pedido em aberto deste produto"));
            return Inclusao::Recusado;
        } else if (contexto().vTipoCF == QLatin1String("FI")) {
            nvx::ui::showMessage(listado ? QStringLiteral("Existe pedido atendido do produto ") + nbook
                                         : QStringLiteral("Existe pedido atendido deste produto"));
            return Inclusao::Recusado;
        }
    }

    // Stock.
    static const QStringList saidas = {QStringLiteral("Venda"), QStringLiteral("Exame"), u8("Transf.Saída"),
                                       QStringLiteral("Envio Congr")};
    // Stock matters only for these outgoing operations. With DISP 0 a "Venda" stops here, while an
    // operation not listed goes on.
    if (saidas.contains(contexto().Op) && lv[QStringLiteral("DISP")].asInteger() < 1) {
        const QString texto = nomeProduto + u8("Este produto não está disponível em estoque.");
        // Starts as a refusal: with the BLOQNDISP flag the error is final, without it only an
        // explicit "yes" lifts it.
        bool recusa = true;
        if (Bib::FlagEmpresa("BLOQNDISP"))
            nvx::ui::error(texto);
        else
            recusa = nvx::ui::ui().message(QStringLiteral("Atenção!"), nomeProduto
                                               + u8("Este produto não está disponível em estoque. Incluir?"),
                                           nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
                     != nvx::ui::Yes;
        if (recusa) {
            // Puts the operation back to "Pesq", so that EscolheOperacao asks for it again at the
            // next inclusion.
            if (direto && !listado)
                contexto().Op = QStringLiteral("Pesq");
            return Inclusao::Recusado;
        }
    }

    const QString moeda = s("MOEDA");
    // Converts first and rounds afterwards, so the amount rounded is the one that enters the order
    // line.
    auto convertido = [&moeda](double v) { return Bib::Arredonda(-2, Bib::ConverteMoeda(moeda, v)); };
    // The base price depends on the party: "CL" takes SELLPR, "FI" takes the cost when it is above
    // zero, and everything else LIST. An "FI" product with cost 0 therefore falls back to LIST.
    double prLista;
    if (contexto().vTipoCF == QLatin1String("CL"))
        prLista = convertido(f("SELLPR"));
    else if (contexto().vTipoCF == QLatin1String("FI") && f("PRCUSTO") > 0)
        prLista = convertido(f("PRCUSTO"));
    else
        prLista = convertido(f("LIST"));
    // From a list the cost is rounded to four decimals before conversion and not after: 12.34567
    // becomes 12.3457. A single product uses the same conversion and rounding as the prices.
    const double custo = listado ? Bib::ConverteMoeda(moeda, double(qRound64(f("PRCUSTO") * 10000)) / 10000)
                                 : convertido(f("PRCUSTO"));

    double prUnit = prLista;
    // DISC is a percentage: a list price of 50 with DISC 20 gives 40.
    if (contexto().vTipoCF == QLatin1String("FF")) {
        prUnit = prLista * (1 - f("DISC") / 100);
    } else if (contexto().vTipoCF == QLatin1String("CL")) {
        // The service may return no discount at all, and the unit price then stays equal to the
        // list price.
        if (const auto d = nvx::core::servicosTelas().DescontoCliente(cliente, nbook, f("DESCCLI"), s("PUBLISHER")))
            prUnit = prLista * (1 - *d / 100);
    }

    nvx::db::MemDataSet& ped = DM->AuxPed;
    // The in-memory order is created at the first product only; creating it once keeps the lines
    // already included.
    if (!ped.active())
        ped.createDataSet();
    const QString titulo = Bib::MontaDescricao(s("AUTHOR"), s("TITLE"), s("EDITION"), s("ANO"));
    // Reached when a discount is negative: 50 with -10 gives 55, which is refused.
    if (prLista < prUnit) {
        nvx::ui::error((listado ? nbook + QLatin1Char(' ') + titulo + QLatin1Char('\r') : QString())
                       + QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista"));
        return Inclusao::Recusado;
    }
    // Title and short name are worked out before append, so the new row is open only while plain
    // values are assigned.
    const QString shortn = Bib::ShortEditora(s("PUBLISHER"));
    ped.append();
    ped[QStringLiteral("NBOOK")] = nbook;
    ped[QStringLiteral("TITULO")] = titulo;
    ped[QStringLiteral("PRLISTA")] = prLista;
    ped[QStringLiteral("PRCUSTO")] = custo;
    ped[QStringLiteral("DI")] = s("DI");
    ped[QStringLiteral("TPPROD")] = s("TPPROD");
    ped[QStringLiteral("PRUNIT")] = prUnit;
    ped[QStringLiteral("QTDE")] = 1;
    // Recomputed from the two prices, so it agrees with them whatever their source: 50 and 40 give
    // 20. A list price of zero gives 0 instead of a division by zero.
    ped[QStringLiteral("DESCONTO")] = prLista != 0 ? (1 - prUnit / prLista) * 100 : 0.0;
    // Equals the unit price because the quantity is fixed at 1 just above.
    ped[QStringLiteral("VALOR")] = prUnit;
    ped[QStringLiteral("ST")] = QStringLiteral("I");
    ped[QStringLiteral("FILIAL")] = p.vFilial;
    ped[QStringLiteral("SHORTN")] = shortn;
    ped[QStringLiteral("ISBN")] = s("ISBN1");
    ped.post();
    return Inclusao::Incluido;
}

// Tests the price before EscolheOperacao, so nobody is asked to choose an operation for a product
// that cannot be included.
void TFrmPesq::BtnIncluirClick()
{
    if (DM->LvEst[QStringLiteral("SELLPR")].asFloat() == 0) {
        nvx::ui::error(QStringLiteral("Não é possível incluir produtos sem preço de venda."));
        return;
    }
    if (!EscolheOperacao())
        return;
    // The direct inclusion passes no party code; the other passes vCF, from which the client's
    // discount is found.
    if (IncluiProduto(DM->LvEst, PesqDir ? QString() : vCF, false, PesqDir) != Inclusao::Incluido)
        return;
    if (PesqDir) {
        setModalResult(nvx::ui::mrOk);
        return;
    }
    // An optional hook, called once the line is posted and before the page goes back to the
    // criteria for the next product.
    if (aposIncluir)
        aposIncluir();
    Pesquisa();
}

// While the operation is still "Pesq" it opens the screen where one is chosen. The second test
// reads the value again: if it is unchanged, nothing was chosen and the inclusion stops.
bool TFrmPesq::EscolheOperacao()
{
    if (contexto().Op == QLatin1String("Pesq"))
        nvx::core::abreTela({QStringLiteral("TFrmPedOrc"), {}}, QStringLiteral("BtnIncluirClick"));
    return contexto().Op != QLatin1String("Pesq");
}

void TFrmPesq::BtnEstoqueClick()
{
    MostraEstoqueFiliais(DM->LvEst, this);
}

void TFrmPesq::BtnEstFFExtClick()
{
    nvx::db::DataSet& lv = DM->LvEst;
    MostraEstoqueFornecedores(lv[QStringLiteral("NBOOK")].asString(), lv[QStringLiteral("ISBN1")].asString(),
                              lv[QStringLiteral("TITLE")].asString());
}

void TFrmPesq::BtnFichaClick()
{
    // The card shows this page's texts.
    TextosFicha t;
    // Taken from the labels, so PagVisEnter must have filled the page for this product first.
    t.editora = LblNomeEditora->text();
    t.estoque = LblEstoque->text();
    t.espec = LblNomeEspec->text();
    t.status = LblStatus->text();
    // Always the converted sale price as a bare number with two decimals, so it can differ from
    // LblPreco, which shows LIST for "FF".
    t.preco = formatNumber(Bib::ConverteMoeda(DM->LvEst[QStringLiteral("MOEDA")].asString(),
                                              DM->LvEst[QStringLiteral("SELLPR")].asFloat()),
                           2);
    MostraFicha(u8("Não foi possível acessar a internet para obter imagem/sinopse."), this, &t);
}

void TFrmPesq::BtnCopiaISBNClick()
{
    // Taken from the row and not from LblCodigos, whose text mixes the product code with the ISBN.
    QGuiApplication::clipboard()->setText(DM->LvEst[QStringLiteral("ISBN1")].asString());
}

// Serves the exit buttons of both pages. Closing LvEst drops the product or list found, so a
// cancelled search leaves no open result behind.
void TFrmPesq::BtnSairClick()
{
    DM->LvEst.close();
    setModalResult(nvx::ui::mrCancel);
}

} // namespace nvx::catalog
