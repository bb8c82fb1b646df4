/*
 * Turns the criteria on a form into one SQL statement over the books, runs it into the shared
 * dataset DM->LvEst and opens the TFrmCons grid. The constructor builds and connects the fields,
 * and FormShow fills the specialty list. BtnVisClick asks SqlNovos for the statement and its bound
 * values, stops when the date does not read, and fills the dataset before the grid opens. Radio
 * group positions choose the SQL, so captions and the code reading them must change together.
 */
#include "cash/tfrmcnovos.h"
#include "cash/campodatatexto.h"
#include "cash/camposvendas.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCNovos::TFrmCNovos(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCNovos"));
    setWindowTitle(QStringLiteral("Produtos Novos/Alterados"));
    auto* raiz = new QVBoxLayout(this);
    auto* corpo = new QWidget(this);
    CriaCabecalhoProcesso(corpo, 0, QStringLiteral("Critérios de Pesquisa"), BtnProcesso, LblProcesso);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    // SqlNovos switches on the position of this choice, 0 to 3 in the order written here, so a
    // caption cannot move without its case.
    DBtipo = new core::GrupoRadio(corpo, "DBtipo", "Mostrar:", {"Lançamentos", "Alterados", "Incluídos", "Todos"}, 0);
    g->addWidget(DBtipo, 0, 0, 1, 5);
    g->addWidget(core::CriaRotulo(corpo, "LblData", "Data:"), 1, 0);
    dtInicio = CriaCampoData(corpo, "dtInicio", "Data inicial da pesquisa");
    g->addWidget(dtInicio, 1, 1);
    g->addWidget(core::CriaRotulo(corpo, "LblEdt", "Editora:"), 2, 0);
    EdtEdit = new QLineEdit(corpo);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(6);
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    core::Maiusculas(EdtEdit);
    g->addWidget(EdtEdit, 2, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(BtnEditora, 2, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(LblEditora, 2, 3, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "LblEspecialidade", "Especialidade:"), 3, 0);
    EdtEspec = new QComboBox(corpo);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->setToolTip(QStringLiteral("Digite/Selecione a especialidade"));
    g->addWidget(EdtEspec, 3, 1);
    BtnEspec = core::CriaBotaoSeletor(corpo, "BtnEspec", "&S", "Selecione a especialidade");
    g->addWidget(BtnEspec, 3, 2);
    LblEspec = core::CriaRotulo(corpo, "LblEspec", "Todas as especialidades");
    g->addWidget(LblEspec, 3, 3, 1, 2);
    EdtOrdem = new core::GrupoRadio(corpo, "EdtOrdem", "Classificação:", {"Código", "Autor", "Título"}, 0);
    g->addWidget(EdtOrdem, 4, 0, 1, 2);
    EdtDI = new core::GrupoRadio(corpo, "EdtDI", "Origem:", {"Ambos", "Nacional", "Importado"}, 0);
    g->addWidget(EdtDI, 4, 2, 1, 3);
    raiz->addWidget(corpo, 1);
    auto* botoes = new QHBoxLayout;
    BtnVis = core::CriaBotao(this, "BtnVis", "&Pesquisar");
    BtnLimpar = core::CriaBotao(this, "BtnLimpar", "&Limpar");
    BtnSair = core::CriaBotao(this, "BtnSair", "S&air");
    botoes->addStretch();
    for (QPushButton* b : {BtnVis, BtnLimpar, BtnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    // The start date comes from BDATUAL only when the data module exists, Base is open with a row
    // and the date is valid; otherwise the field stays as CriaCampoData made it.
    if (DM && DM->Base.active() && !DM->Base.isEmpty()) {
        const QDate d = DM->Base[QStringLiteral("BDATUAL")].asDate();
        if (d.isValid())
            dtInicio->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // The lookup waits for the sixth character: at five the label is blank, at six it shows the
    // name if the supplier is found. textChanged also fires when code sets or clears the field.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] {
        const QString c = EdtEdit->text().trimmed();
        LblEditora->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? Bib::NomeCliforn(c, QStringLiteral("F")) : QString());
    });
    Liga(BtnEditora, [this] { EscolheEditora(this, EdtEdit, LblEditora); });
    // activated comes only from the user's choice, so code that calls setCurrentIndex must set
    // LblEspec itself, as BtnEspecClick and BtnLimparClick do.
    connect(EdtEspec, &QComboBox::activated, this, [this] { EdtEspecChange(); });
    Liga(BtnEspec, [this] { BtnEspecClick(); });
    Liga(BtnVis, [this] { BtnVisClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnSair, [this] { close(); });
    resize(560, 320);
}

void TFrmCNovos::FormShow()
{
    PreencheCodigos(EdtEspec, "ESPEC");
}

void TFrmCNovos::EdtEspecChange()
{
    if (!EdtEspec->currentData().toString().isEmpty())
        LblEspec->setText(NomeEscolhido(EdtEspec));
}

void TFrmCNovos::BtnEspecClick()
{
    QString codigo, nome;
    if (core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                QStringLiteral("select * from espec order by nome"), codigo, nome, this)) {
        // findData gives -1 when the list lacks the chosen code. The pair is then appended with
        // the bare code as its data, which is what SqlNovos reads; the new item sits at count() -
        // 1.
        int i = EdtEspec->findData(codigo.trimmed());
        if (i < 0) {
            EdtEspec->addItem(codigo.trimmed() + QStringLiteral(" - ") + nome.trimmed(), codigo.trimmed());
            i = EdtEspec->count() - 1;
        }
        EdtEspec->setCurrentIndex(i);
        LblEspec->setText(nome.trimmed());
    }
    EdtEspec->setFocus();
}

void TFrmCNovos::BtnLimparClick()
{
    EdtEdit->clear();
    EdtEspec->setCurrentIndex(0);
    // Clearing a filled EdtEdit fires textChanged, which blanks this label, so the default text
    // has to be written after the clear.
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    DBtipo->setCurrentIndex(2);
    EdtEdit->setFocus();
}

// Puts in valores a value for each named parameter the statement uses. The map is not emptied
// here, so the caller passes a fresh one; on false neither output has been touched.
bool TFrmCNovos::SqlNovos(QString& sql, QVariantMap& valores)
{
    QDate data;
    if (!LeData(dtInicio, data) || !data.isValid()) {
        DataInvalida();
        dtInicio->setFocus();
        return false;
    }
    // Midnight at the start of the day, so that >= takes in the chosen day itself.
    valores.insert(QStringLiteral("desde"), QDateTime(data, QTime(0, 0)));
    QString c;
    switch (DBtipo->currentIndex()) {
    case 0: {
        // The year of the server, as every date of the program.
        const auto& p = core::principal();
        // Without the server date object this machine's clock gives the year. With 2024 current, a
        // book registered on 20/03/2024 whose ano is 2023 is left out.
        const QDate hoje = p.fDataHoraServidor ? p.fDataHoraServidor->pegaData() : QDate::currentDate();
        c = QStringLiteral("lv.dtcad >= :desde and lv.ano = :ano");
        valores.insert(QStringLiteral("ano"), QString::number(hoje.year()));
        break;
    }
    // dtcad and dtatual tell new from changed. Searching from 01/03, a book registered on 01/02
    // and changed on 10/03 meets this case and the default one, but not case 2, which wants both
    // dates equal.
    case 1: c = QStringLiteral("lv.dtatual >= :desde and lv.dtcad <> lv.dtatual"); break;
    case 2: c = QStringLiteral("lv.dtcad >= :desde and lv.dtcad = lv.dtatual"); break;
    default: c = QStringLiteral("lv.dtatual >= :desde"); break;
    }
    if (const QString ed = EdtEdit->text().trimmed(); !ed.isEmpty()) {
        c += QStringLiteral(" and lv.publisher = :editora");
        valores.insert(QStringLiteral("editora"), ed);
    }
    // One bound value serves the three places where :espec stands, so a book matches on any of its
    // three subjects.
    if (const QString es = EdtEspec->currentData().toString(); !es.isEmpty()) {
        c += QStringLiteral(" and (lv.subj1 = :espec or lv.subj2 = :espec or lv.subj3 = :espec)");
        valores.insert(QStringLiteral("espec"), es);
    }
    if (EdtDI->currentIndex() == 1)
        c += QStringLiteral(" and lv.di = 'D'");
    else if (EdtDI->currentIndex() == 2)
        c += QStringLiteral(" and lv.di = 'I'");
    c += QStringLiteral(" and lv.tpprod = 'L'");
    // Indexed by EdtOrdem, whose three captions stand in this same order. lv.nbook comes last to
    // settle equal authors and titles.
    static const char* const ordens[] = {" order by lv.nbook", " order by lv.author, lv.title, lv.nbook",
                                         " order by lv.title, lv.nbook"};
    // The inner join drops books whose publisher has no cliforn row of tipo F.
    sql = Bib::SelectLvEst(QStringLiteral(" left join")) +
          QStringLiteral(" inner join cliforn ff on (lv.publisher = ff.codigo and ff.tipo = 'F') where ") + c +
          QLatin1String(ordens[EdtOrdem->currentIndex()]);
    return true;
}

void TFrmCNovos::BtnVisClick()
{
    QString sql;
    QVariantMap valores;
    if (!SqlNovos(sql, valores))
        return;
    core::Ampulheta ampulheta;
    Bib::CondicaoLivros condicao;
    condicao.params = valores;
    // The grid's own statement gives the rows: nothing counted that it would not list.
    Bib::AbreComCondicao(DM->LvEst, sql, condicao, core::principal().vFilial);
    ampulheta.desliga();
    if (DM->LvEst.isEmpty()) {
        DM->LvEst.close();
        ui::showMessage(QStringLiteral("Não existem registros com estes critérios"));
        return;
    }
    const QString data = dtInicio->text();
    const int tipo = DBtipo->currentIndex();
    const QString caption = (tipo == 0   ? QStringLiteral("Produtos incluídos a partir de ")
                             : tipo == 1 ? QStringLiteral("Produtos alterados a partir de ")
                                         : QStringLiteral("Produtos incluídos/alterados a partir de ")) +
                            data;
    // AuxPed is read only after this call returns, to see whether items are waiting in it.
    core::abreTela({QStringLiteral("TFrmCons"),
                    {{QString(), QStringLiteral("PesqDir"), true},
                     {QString(), QStringLiteral("vCF"), QString()},
                     {QString(), QStringLiteral("Caption"), caption}}},
                   QStringLiteral("BtnVis"));
    // Items taken into the order buffer: the main window goes on to the order.
    if (DM->AuxPed.active() && !DM->AuxPed.isEmpty())
        close();
}

} // namespace nvx::cash
