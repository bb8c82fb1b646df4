/*
 * Runs the export screen: the user picks a layout, a period and a file, and BtnDiskClick() turns
 * them into a run. Choosing the layout comes first, since cmbPadraoChange() decides which fields
 * are shown, and a hidden field counts as not filled in. A run checks its fields, builds a new
 * EstadoExportacao, takes it through the audits and questions of auditaPeriodo() and then hands it
 * to the writer; a step that returns false ends the run before a file is opened. The state stays
 * in estado_ after the run, while the e-mail is filled from the fields on the screen.
 */
#include "fiscal_export/screen/tfrmexpctbl.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_datas.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/alterdata/alterdata.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/screen/verificacampos.h"
#include "fiscal_export/sped/blocoseh.h"
#include "fiscal_export/sped/checadesconto.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "fiscal_export/sped/tauditoriasped.h"
#include "mail/tfrmemail.h"
#include "platform/base/installsettings.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace nvx::fiscal_export {

using core::DM;

namespace {

const QString kAtencaoExp = QStringLiteral("Atenção!");
// These names are compared with the text chosen in the combo box, so they must match the entries
// of kPadroes letter by letter; otherwise the layout loses its special handling without any error.
const QString kSintegra = QStringLiteral("SINTEGRA");
const QString kAlterdata = QStringLiteral("ALTERDATA");
const QString kSupersoft = QStringLiteral("SUPERSOFT");
const QString kBlocoK = QStringLiteral("BLOCO K - Arquivo texto");

// The branch a run exports: none when the installation groups its branches.
QString filialExportada()
{
    // A closed or empty Base counts as not grouping. The empty branch returned otherwise is a
    // value with a meaning: inventarioBlocoK(), for one, then leaves the branch out of its query.
    const bool agrupa = DM->Base.active() && !DM->Base.isEmpty() && DM->Base[QStringLiteral("AGRUPAFILIAL")].asBoolean();
    return agrupa ? QString() : core::principal().vFilial;
}

// The layouts with the description each shows.
struct PadraoExportacao {
    // Both texts are UTF-8 bytes and go through u8() before they reach a widget or a comparison.
    const char* texto;
    const char* descricao;
};

// The order matters. The position in the combo box is also the index of the description, and
// ehSped() takes positions 2 to 4 as the SPED layouts, so a new entry placed before or among them
// means changing that range.
const PadraoExportacao kPadroes[] = {
    {"SINTEGRA",
     "Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e \n"
     "Serviços (Entradas e Saídas Interestaduais realizadas pelos contribuintes de ICMS).\n\n"
     "Fornece informações dos contribuintes aos fiscos estaduais e aprimora o fluxo de \n"
     "dados nas administrações tributárias e entre as mesmas."},
    {"NFP MODELO 1 OU 1-A",
     "Portaria CAT - 102/2007\n"
     "Disciplina o procedimento do Registro Eletrônico de Nota Fiscal, Modelo 1 ou 1-A na\n"
     "Secretaria da Fazenda e dá outras providências.\n\n"
     "Portaria CAT - 13, de 18-2-2008.\n"
     "Altera o Anexo Único da Portaria CAT-102/07."},
    {"SPED FISCAL - SEFAZ", "Sistema Público de Escrituração Digital (SPED)\nGera arquivo no formato válido para o SEFAZ"},
    {"SPED - CONTMATIC G5",
     "Sistema Público de Escrituração Digital (SPED)\nGera arquivo no formato CONTMATIC - G5, com informações complementares"},
    {"SPED - FORTES/PROSOFT",
     "Sistema Público de Escrituração Digital (SPED)\nGera arquivo SPED FISCAL incluindo os itens nas NFe emitidas"},
    {"ALTERDATA", "Sistema Público de Escrituração Digital (SPED)\nGera arquivo no formato ALTERDATA"},
    {"SUPERSOFT", "Sistema Público de Escrituração Digital (SPED)\nGera arquivos no formato SUPERSOFT"},
    {"SPED CONTRIBUIÇÕES - LUCRO REAL",
     "Gera arquivo EFD PIS/COFINS padrão SEFAZ, usando:\n"
     "- Regime Não Cumulativo / Apropriação Direta / Apuração exclusiva com Alíq. básica\n"
     "- Regime de Competência - Escrituração Detalhada"},
    {"BLOCO K - Arquivo texto",
     "Arquivo com os dados do Bloco K, seguindo layout específico\nPara obter o layout, entrar em contato com o suporte"},
};

// The choices of RGTipoNF.
enum TipoDocumentos { Todos = 0, SoNFe = 1, SoCF = 2, SoSAT = 3 };

// A length of zero keeps Qt's own limit, and a null hint leaves the field without a tooltip.
QLineEdit* campoExp(QWidget* pai, const char* nome, int tamanho = 0, const char* dica = nullptr)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    if (dica)
        e->setToolTip(u8(dica));
    return e;
}

QLineEdit* campoDataExp(QWidget* pai, const char* nome)
{
    QLineEdit* e = campoExp(pai, nome);
    // The mask keeps the shape of the date but not its sense: 99/99/99 fits. An unfilled field
    // still returns its slashes, so isEmpty() would not tell that the date is absent;
    // dataDoCampo() does that.
    e->setInputMask(QStringLiteral("99/99/99;_"));
    e->setMaximumWidth(90);
    return e;
}

QDate dataDoCampo(const QLineEdit* e)
{
    QDate d;
    // A date that is not complete, such as 30/11, becomes an invalid QDate, which is how the
    // callers recognise a field still to be filled.
    return Bib::DataDigitadaCompleta(e->text(), &d) ? d : QDate();
}

// The SUPERSOFT files' folder, remembered for each user.
QString chavePastaSupersoft()
{
    return QStringLiteral("Exportacao/PastaSupersoft_") + core::principal().vUsuario.trimmed();
}

bool perguntaExp(const QString& texto)
{
    // Only Yes lets the run go on; any other way of closing the box counts as a refusal.
    return ui::ui().message(kAtencaoExp, texto, ui::Icon::Question, ui::Yes | ui::No) == ui::Yes;
}

// Puts the run's controls back whatever way the run ends.
struct FimDaExecucao {
    QPushButton* gravar;
    QPushButton* email;
    bool chegouAoEscritor = false;
    // As a destructor it also runs on an early return or when the writer throws, so BtnDisk cannot
    // stay disabled. The e-mail button is switched on and never off here, so it stays on when a
    // later run is stopped by its checks.
    ~FimDaExecucao()
    {
        gravar->setEnabled(true);
        if (chegouAoEscritor)
            email->setEnabled(true);
    }
};

} // namespace

const QStringList& TFrmExpCtbl::Padroes()
{
    // Built once, in the order of kPadroes, which keeps the positions in the combo box equal to
    // those in the table.
    static const QStringList lista = [] {
        QStringList l;
        for (const PadraoExportacao& p : kPadroes)
            l << u8(p.texto);
        return l;
    }();
    return lista;
}

TFrmExpCtbl::TFrmExpCtbl(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmExpCtbl"));
    setWindowTitle(u8("Exportação"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QWidget(this);
    topo->setMinimumHeight(36);
    CriaCabecalhoProcesso(topo, 0, u8("Exportação de dados Fiscais"), BtnProcesso, LblProcesso);
    raiz->addWidget(topo);

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    int linha = 0;
    g->addWidget(new QLabel(u8("Padrão"), corpo), linha, 0);
    cmbPadrao = new QComboBox(corpo);
    cmbPadrao->setObjectName(QStringLiteral("cmbPadrao"));
    cmbPadrao->setToolTip(u8("Selecione o padrão do arquivo a ser gerado"));
    cmbPadrao->setMaxVisibleItems(10);
    cmbPadrao->addItems(Padroes());
    // Filling an empty combo box selects its first entry. Going back to -1 makes the user choose,
    // and verificaCampos() can then tell that nothing was picked.
    cmbPadrao->setCurrentIndex(-1);
    g->addWidget(cmbPadrao, linha++, 1, 1, 4);

    auto* painel = new QFrame(corpo);
    painel->setObjectName(QStringLiteral("PnlPortaria"));
    painel->setFrameShape(QFrame::StyledPanel);
    auto* lp = new QVBoxLayout(painel);
    lblPortaria = core::CriaRotulo(painel, "lblPortaria", "Selecione um padrão acima.");
    lblPortaria->setWordWrap(true);
    lblPortaria->setMinimumHeight(80);
    lp->addWidget(lblPortaria);
    g->addWidget(painel, linha++, 0, 1, 5);

    g->addWidget(new QLabel(u8("Período"), corpo), linha, 0);
    auto* periodo = new QHBoxLayout;
    edtInicio = campoDataExp(corpo, "edtInicio");
    edtFim = campoDataExp(corpo, "edtFim");
    periodo->addWidget(edtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), corpo));
    periodo->addWidget(edtFim);
    periodo->addStretch(1);
    g->addLayout(periodo, linha++, 1, 1, 4);

    g->addWidget(new QLabel(QStringLiteral("Arquivo"), corpo), linha, 0);
    // The path as typed: file names are case-sensitive on this platform, so the name
    // is not turned to upper case.
    edtNomeArq = campoExp(corpo, "edtNomeArq", 0, "Informe o local e nome do arquivo");
    g->addWidget(edtNomeArq, linha, 1, 1, 3);
    BDir = new QPushButton(QStringLiteral("..."), corpo);
    BDir->setObjectName(QStringLiteral("BDir"));
    g->addWidget(BDir, linha++, 4);

    TipoNF = new core::GrupoRadio(corpo, "TipoNF", "Tipo de Nota Fiscal", {"Entradas", "Saídas", "Ambos"}, 2);
    TipoNF->setEnabled(false);
    g->addWidget(TipoNF, linha, 0, 1, 3);
    RGTipoNF = new core::GrupoRadio(corpo, "RGTipoNF", "", {"Todos", "NFe", "CF", "SAT"}, Todos);
    RGTipoNF->setVisible(false);
    g->addWidget(RGTipoNF, linha++, 3, 1, 2);

    LblCodEmpr = core::CriaRotulo(corpo, "LblCodEmpr", "Empresa:");
    EdtCodEmpr = campoExp(corpo, "EdtCodEmpr", 8);
    core::Maiusculas(EdtCodEmpr);
    LblCaixa = core::CriaRotulo(corpo, "LblCaixa", "Caixa");
    EdtCaixa = campoExp(corpo, "EdtCaixa", 8);
    core::Maiusculas(EdtCaixa);
    g->addWidget(LblCodEmpr, linha, 0);
    g->addWidget(EdtCodEmpr, linha, 1);
    g->addWidget(LblCaixa, linha, 2);
    g->addWidget(EdtCaixa, linha++, 3);

    ChkInventario = new QCheckBox(u8("Inventário mês anterior"), corpo);
    ChkInventario->setObjectName(QStringLiteral("ChkInventario"));
    ChkInventario->setToolTip(u8("Marque para incluir inventário no SPED.\n"
                                 "Entre em  Estoque > Inventário e crie o arquivo antes de prosseguir."));
    LblPerfil = core::CriaRotulo(corpo, "LblPerfil", "Perfil");
    Perfil = campoExp(corpo, "Perfil", 1);
    Perfil->setText(QStringLiteral("A"));
    LblTpConta = core::CriaRotulo(corpo, "LblTpConta", "Tp Conta");
    TpConta = campoExp(corpo, "TpConta", 1);
    TpConta->setText(QStringLiteral("A"));
    ChkBlocoK = new QCheckBox(QStringLiteral("Bloco K"), corpo);
    ChkBlocoK->setObjectName(QStringLiteral("ChkBlocoK"));
    ChkBlocoK->setChecked(true);
    ChkBlocoK->setToolTip(QStringLiteral("Marque para incluir o Bloco K no SPED"));
    auto* sped = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ChkInventario, LblPerfil, Perfil, LblTpConta, TpConta, ChkBlocoK})
        sped->addWidget(w);
    sped->addStretch(1);
    g->addLayout(sped, linha++, 0, 1, 5);

    LblSaldoCredorAnt = core::CriaRotulo(corpo, "LblSaldoCredorAnt", "Saldo credor anterior (E110):");
    edtSaldoCredorAnt = campoExp(corpo, "edtSaldoCredorAnt", 15, "Saldo credor de ICMS do mês anterior");
    edtSaldoCredorAnt->setAlignment(Qt::AlignRight);
    g->addWidget(LblSaldoCredorAnt, linha, 0, 1, 2);
    g->addWidget(edtSaldoCredorAnt, linha++, 2);
    LblSaldoCredorAnt->setVisible(false);
    edtSaldoCredorAnt->setVisible(false);
    // Fires when the user leaves the field or presses Enter, not when code sets the text. The
    // credit belongs to the month before the end date, so a new date fetches it again and replaces
    // an amount typed by hand.
    connect(edtFim, &QLineEdit::editingFinished, this, [this] {
        if (edtSaldoCredorAnt->isVisibleTo(this))
            preencheSaldoCredor();
    });

    lblProcessamento = core::CriaRotulo(corpo, "lblProcessamento", "Processamento:");
    QTPROC = core::CriaRotulo(corpo, "QTPROC", "0");
    QTPROC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(lblProcessamento, linha, 0, 1, 4);
    g->addWidget(QTPROC, linha++, 4);
    Barra1 = new QProgressBar(corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    g->addWidget(Barra1, linha++, 0, 1, 5);
    raiz->addWidget(corpo, 1);

    auto* botoes = new QHBoxLayout;
    BtnDisk = core::CriaBotao(this, "BtnDisk", "&Gravar", 0, "Cria e Grava Arquivo");
    BtnEmail = core::CriaBotao(this, "BtnEmail", "&Email", 0, "Envio do email");
    // Stays off until a run has reached its writer; FimDaExecucao then switches it on.
    BtnEmail->setEnabled(false);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair");
    botoes->addStretch(1);
    for (QPushButton* b : {BtnDisk, BtnEmail, BtnCancelar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // With no layout chosen none of these fields applies. Hiding them one by one also makes
    // isVisibleTo() false for them, which the run uses to leave their contents out.
    for (QWidget* w : std::initializer_list<QWidget*>{LblCodEmpr, EdtCodEmpr, LblCaixa, EdtCaixa, ChkInventario, LblPerfil,
                                                      Perfil, LblTpConta, TpConta, ChkBlocoK})
        w->setVisible(false);

    // Connected after the combo box was filled and put back to -1, so cmbPadraoChange() never runs
    // while the fields it touches are still being made.
    connect(cmbPadrao, &QComboBox::currentIndexChanged, this, [this] { cmbPadraoChange(); });
    Liga(BDir, [this] { BDirClick(); });
    Liga(BtnDisk, [this] { BtnDiskClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnCancelar, [this] { setModalResult(ui::mrCancel); });
    resize(640, 460);
}

// Defined here, where EstadoExportacao is a complete type, as the pointer in estado_ needs in
// order to delete it.
TFrmExpCtbl::~TFrmExpCtbl() = default;

void TFrmExpCtbl::formShow()
{
    // The whole previous month of the server's date.
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    const QDate primeiroDoMes(hoje.year(), hoje.month(), 1);
    // Counting from the first of the month avoids the lengths of months. On 10/01/27 the first is
    // 01/01/27, so the period is 01/12/26 to 31/12/26, with vAno 2026 and vMes 12.
    const QDate inicio = primeiroDoMes.addMonths(-1);
    edtInicio->setText(inicio.toString(QStringLiteral("dd/MM/yy")));
    edtFim->setText(primeiroDoMes.addDays(-1).toString(QStringLiteral("dd/MM/yy")));
    vAno = inicio.year();
    vMes = inicio.month();
}

QString TFrmExpCtbl::padrao() const
{
    return cmbPadrao->currentText().trimmed();
}

bool TFrmExpCtbl::ehSped() const
{
    // Goes by position in kPadroes. With nothing chosen the index is -1 and the answer is false,
    // and SPED CONTRIBUIÇÕES, at position 7, is not one of these layouts either.
    const int i = cmbPadrao->currentIndex();
    return i >= 2 && i <= 4;
}

void TFrmExpCtbl::preencheSaldoCredor()
{
    const QDate fim = dataDoCampo(edtFim);
    // An end date that is not valid gives a credit of zero instead of a query. Only the month
    // matters in the date passed on: 31/12/26 less one month is 30/11/26, so November is read.
    const Currency saldo =
        fim.isValid() ? sped::SaldoCredorDoMes(DM->connection(), filialExportada(), fim.addMonths(-1)) : Currency();
    edtSaldoCredorAnt->setText(formatNumber(saldo.toDouble(), 2));
}

void TFrmExpCtbl::cmbPadraoChange()
{
    const QString p = padrao();
    const bool alterdata = p == kAlterdata;
    TipoNF->setEnabled(alterdata);
    // "Ambos" is set again each time ALTERDATA is chosen. For the other layouts the group is
    // disabled but keeps its value, which still goes into the state of the run.
    if (alterdata)
        TipoNF->setCurrentIndex(2);
    const int i = cmbPadrao->currentIndex();
    lblPortaria->setText(i >= 0 && i < int(std::size(kPadroes)) ? u8(kPadroes[i].descricao)
                                                                 : QStringLiteral("Selecione um padrão acima."));
    // SUPERSOFT writes its eight files into a folder chosen with BDir, shown here.
    const bool supersoft = p == kSupersoft;
    // A change of layout drops the name typed for the one before, so a file is not written over by
    // another format. For SUPERSOFT the field shows the folder this user chose last, or nothing if
    // there was none.
    edtNomeArq->setText(supersoft ? installSettings().value(chavePastaSupersoft()) : QString());
    // Read-only for SUPERSOFT, so its folder can change only through BDir, which also stores it.
    edtNomeArq->setReadOnly(supersoft);
    for (QWidget* w : std::initializer_list<QWidget*>{ChkInventario, LblPerfil, Perfil, LblTpConta, TpConta, ChkBlocoK})
        w->setVisible(ehSped());
    LblCodEmpr->setVisible(alterdata || supersoft);
    EdtCodEmpr->setVisible(alterdata || supersoft);
    for (QWidget* w : std::initializer_list<QWidget*>{LblCaixa, EdtCaixa, RGTipoNF})
        w->setVisible(alterdata);
    LblSaldoCredorAnt->setVisible(ehSped());
    edtSaldoCredorAnt->setVisible(ehSped());
    // Comes after the field is shown, and replaces whatever amount was in it, also when going from
    // one SPED layout to another.
    if (ehSped())
        preencheSaldoCredor();
    // Moves the user to the field these layouts add and the run demands. In the other layouts the
    // focus stays where it is.
    if (EdtCodEmpr->isVisibleTo(this))
        EdtCodEmpr->setFocus();
}

void TFrmExpCtbl::BDirClick()
{
    if (padrao() == kSupersoft) {
        const QString pasta = ui::ui().existingFolder(u8("Pasta dos arquivos SUPERSOFT"), edtNomeArq->text().trimmed());
        // An empty answer means the dialog was cancelled, and the folder shown stays. A chosen
        // folder is stored at once, whether or not a run follows.
        if (!pasta.isEmpty()) {
            edtNomeArq->setText(pasta);
            installSettings().store(chavePastaSupersoft(), pasta);
        }
        return;
    }
    const QString nome = ui::ui().openFileName(u8("Diretório de backup"), edtNomeArq->text().trimmed(),
                                               u8("Arquivos texto (*.txt)|*.txt|Todos os arquivos (*.*)|*.*"));
    if (!nome.isEmpty())
        edtNomeArq->setText(nome);
}

bool TFrmExpCtbl::verificaCampos(const QDate& inicio, const QDate& fim)
{
    // The rules themselves are in VERIFICAR_CAMPOS, which sees plain values and no widgets. This
    // method gathers the values, shows the one problem that comes back and puts the focus on its
    // field.
    CamposExportacao campos;
    campos.layout = padrao();
    campos.inicio = inicio;
    campos.fim = fim;
    campos.nomeArquivo = edtNomeArq->text();
    // Tells the rules whether the company code is being asked for, so that an empty code is not
    // held against a layout that hides the field.
    campos.codigoEmpresaVisivel = EdtCodEmpr->isVisibleTo(this);
    campos.codigoEmpresa = EdtCodEmpr->text();
    const ProblemaCampo problema = VERIFICAR_CAMPOS(campos);
    if (problema.campo == CampoExportacao::Nenhum)
        return true;
    ui::warning(problema.mensagem, kAtencaoExp);
    QWidget* foco = nullptr;
    switch (problema.campo) {
    case CampoExportacao::Padrao: foco = cmbPadrao; break;
    case CampoExportacao::Inicio: foco = edtInicio; break;
    case CampoExportacao::Fim: foco = edtFim; break;
    case CampoExportacao::NomeArquivo: foco = edtNomeArq; break;
    case CampoExportacao::CodigoEmpresa: foco = EdtCodEmpr; break;
    case CampoExportacao::Nenhum: break;
    }
    if (foco)
        foco->setFocus();
    return false;
}

bool TFrmExpCtbl::perguntasInventario(const QDate& fim)
{
    // Hidden for layouts outside SPED, which therefore get no question here. True means the run
    // may go on.
    if (ChkInventario->isVisibleTo(this)) {
        // February is tested before the check box, so its question comes up whether the box is
        // checked or not, and just one of the two questions is asked.
        if (fim.month() == 2) {
            if (!perguntaExp(u8("Em Fevereiro é obrigatório enviar o inventário de 31/12.\n"
                                "Gere o Inventário ANUAL antes de continuar.\n"
                                "Caso já tenha feito ou não tenha movimento anterior, tecle SIM, caso contrário tecle NÃO "
                                "para sair.")))
                return false;
        } else if (ChkInventario->isChecked()) {
            // The last day of the month before the one in which the period ends: 31/03/26 gives
            // 28/02/26, and 31/01/27 gives 31/12/26.
            const QDate d = QDate(fim.year(), fim.month(), 1).addDays(-1);
            if (!perguntaExp(u8("Gere o Inventário CONTÁBIL de ") + d.toString(QStringLiteral("dd/MM/yy"))
                             + u8(" antes de continuar.\nCaso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")))
                return false;
        }
    }
    return true;
}

bool TFrmExpCtbl::inventarioBlocoK(const EstadoExportacao& estado)
{
    // Block K is wanted by its own layout, or by a SPED layout with the box checked. The box
    // starts checked even while hidden, so without the test for visibility the other layouts would
    // be held to this rule as well.
    if (padrao() != kBlocoK && !(ChkBlocoK->isVisibleTo(this) && ChkBlocoK->isChecked()))
        return true;
    // The consigned-stock summary of the inventory must be there, and the company's
    // inventory dated the period's last day.
    db::Connection& c = DM->connection();
    // LIMIT 1 inside the subquery lets the database stop at the first row, so the count is 0 or 1
    // however large the table is.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS UM FROM MOVEST_CSG");
    QVariantList valores;
    // An empty branch means the branches are grouped, and a row of any of them is then enough.
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" WHERE FILIAL = ?");
        valores << estado.filial;
    }
    const bool temMovimento = c.scalar(sql + QStringLiteral(" LIMIT 1) M"), valores).toInt() > 0;
    // The date comes from the row of the user's own branch, also when the export covers grouped
    // branches. It is read by SQL, so an inventory made while this screen is open is seen.
    const QDate inventario =
        c.scalar(QStringLiteral("SELECT DTINVENTARIO FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial}).toDate();
    // The date must be equal, not just later: for an end of 30/11/26 an inventory of 29/11/26 is
    // refused, and so is one of 31/12/26.
    if (temMovimento && inventario == estado.fim)
        return true;
    ui::error(u8("Gere o Inventário CONTÁBIL deste período antes de continuar."), kAtencaoExp);
    return false;
}

// Runs the checks from audits to questions, and false ends the run at the first one that fails.
// The adjustments come last, after the last step that can stop the run, so a run that is refused
// does not apply them.
bool TFrmExpCtbl::auditaPeriodo(EstadoExportacao& estado, bool sped)
{
    db::Connection& c = DM->connection();
    // Without an open company row the tax regime goes to the product type audit as 0.
    const int crt = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr[QStringLiteral("CRT")].asInteger() : 0;
    AjustesFiscais ajustes;
    {
        core::Ampulheta ampulheta;
        ResultadoAuditoria tipos = AuditaTpProd(c, estado, crt);
        // The adjustments are kept aside because r is replaced by the checks that follow. When the
        // product type audit refuses, r repeats its result, and its messages are shown below.
        ajustes = tipos.ajustes;
        ResultadoAuditoria r = tipos.podeSeguir ? AuditaNFNaoAutorizada(c, estado) : tipos;
        if (r.podeSeguir) {
            // The coupon checks by the kinds of documents chosen, which count only
            // while the choice is shown (ALTERDATA); both run otherwise.
            const int tipo = RGTipoNF->isVisibleTo(this) ? RGTipoNF->currentIndex() : Todos;
            if (padrao() == kAlterdata && (tipo == Todos || tipo == SoCF)) {
                // ALTERDATA carries the coupons themselves: every printer and day of
                // its coupons without a Z reduction, in one message.
                const QStringList faltam = alterdata::ChecaReducoesCupons(c, estado);
                if (!faltam.isEmpty())
                    r = {false, {faltam.join(QLatin1Char('\n'))}, {}};
            } else if (tipo == Todos || tipo == SoCF) {
                r = ChecaNVCASH(c, estado);
            }
            // Called for what it records in the state, such as vTemSAT; nothing it returns can
            // stop the run.
            if (tipo == Todos || tipo == SoSAT)
                ChecaSAT(c, estado);
        }
        // The wait cursor is switched off before the messages, so that the user does not answer
        // them under an hourglass.
        ampulheta.desliga();
        for (const QString& m : r.mensagens)
            ui::warning(m, kAtencaoExp);
        // Tested after the loop, so the messages are shown both when they merely warn and when
        // they end the run.
        if (!r.podeSeguir)
            return false;
    }
    // The Block K check is skipped when the user has already answered No, so a refusal is not
    // followed by an error message.
    if (!perguntasInventario(estado.fim) || !inventarioBlocoK(estado))
        return false;
    // The conditions go from left to right, so the question appears only for SINTEGRA with a
    // period ending in December or January. An end of 31/01/27 asks, one of 30/11/26 does not.
    if (padrao() == kSintegra && (estado.fim.month() == 12 || estado.fim.month() == 1)
        && !perguntaExp(u8("Neste mês é obrigatório enviar o inventário de 31/12.\n"
                           "Gere o Inventário INTERNO deste período antes de continuar.\n"
                           "Caso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")))
        return false;

    // This one right decides two things: whether critical findings of the SPED audit stop the run,
    // and whether adjustments may be offered at the end.
    const bool administrador = core::UsuarioTemDireito(QStringLiteral("ADMIN"));
    if (sped) {
        // Every invoiced order of the period, before the file is opened; with critical
        // findings only an administrator's run goes on.
        TAuditoriaSPED auditoria(c, administrador);
        {
            core::Ampulheta ampulheta;
            auditoria.AuditaPeriodo(estado);
        }
        QString mensagem;
        // The message and the decision to go on are separate. An administrator can get the message
        // and still continue, so it is shown before segue is tested.
        const bool segue = auditoria.gravaLog(edtNomeArq->text().trimmed(), &mensagem);
        if (!mensagem.isEmpty())
            ui::ui().message(QStringLiteral("SPED FISCAL"), mensagem, ui::Icon::Error);
        if (!segue)
            return false;
        // Joined to the adjustments of the product type audit, so that a single question covers
        // them all.
        ajustes << auditoria.Correcoes() << sped::ChecaDesconto(c, estado);
    }

    // The corrections found are made only by an administrator who agrees, all at once,
    // and only on documents after the fiscal lock.
    const QDate trava = DataTravaFiscal(c, estado.filial);
    // Filtered by the lock date before the question, so that the number shown is what would be
    // applied, and nothing is asked when it leaves none.
    const AjustesFiscais aplicaveis = AjustesAplicaveis(ajustes, trava);
    if (administrador && !aplicaveis.isEmpty()
        && perguntaExp(QStringLiteral("Aplicar os %1 ajustes encontrados?").arg(aplicaveis.size()))) {
        core::Ampulheta ampulheta;
        AplicaAjustes(c, aplicaveis, trava);
    }
    // Declining the adjustments does not stop the run; the file is then written from the data as
    // they are.
    return true;
}

void TFrmExpCtbl::progresso(const QString& texto, int processados, int posicao, int maximo)
{
    // An empty text keeps the label of the step in progress, so a writer can report its count
    // alone.
    if (!texto.isEmpty())
        lblProcessamento->setText(texto);
    QTPROC->setText(QString::number(processados));
    // A negative maximum becomes 0. With both ends at 0 the bar shows that work goes on without
    // telling how much.
    Barra1->setMaximum(std::max(maximo, 0));
    // QProgressBar ignores a value beyond its maximum, so 12 of 10 would leave the bar where it
    // was; limited to 10, it fills up.
    Barra1->setValue(std::min(posicao, std::max(maximo, 0)));
    // Repainted often enough to show the work moving, not after every row.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    // Repaints at most about ten times a second, except at the end, where the final figures must
    // appear. processEvents() also delivers clicks, which is why BtnDisk is disabled during a run.
    if (agora - ultimaPintura_ >= 100 || posicao >= maximo) {
        ultimaPintura_ = agora;
        QApplication::processEvents();
    }
}

void TFrmExpCtbl::BtnDiskClick()
{
    QTPROC->setText(QStringLiteral("0"));
    // Dates that are not complete come back invalid and are reported by verificaCampos(), so the
    // code after it can rely on valid ones.
    const QDate inicio = dataDoCampo(edtInicio);
    const QDate fim = dataDoCampo(edtFim);
    if (!verificaCampos(inicio, fim))
        return;
    if (padrao() == kAlterdata) {
        // Returns the text of the problem, empty when the code is accepted. It comes before the
        // new state is made, so a refused code leaves the state of the last run in place.
        const QString codigo = alterdata::ChecaCodigoEmpresa(EdtCodEmpr->text());
        if (!codigo.isEmpty()) {
            ui::warning(codigo, kAtencaoExp);
            EdtCodEmpr->setFocus();
            return;
        }
    }

    // Each run starts from a new state: coupon flags down, lists and totals empty.
    estado_ = std::make_unique<EstadoExportacao>(DM->connection());
    EstadoExportacao& estado = *estado_;
    estado.layout = padrao();
    estado.inicio = inicio;
    estado.fim = fim;
    estado.filial = filialExportada();
    // An emptied profile falls back to A, the value the screen opens with. TpConta has no such
    // fallback and may be passed on empty.
    estado.Perfil = Perfil->text().trimmed().isEmpty() ? QStringLiteral("A") : Perfil->text().trimmed();
    estado.TpConta = TpConta->text().trimmed();
    // The check boxes keep their marks when the layout changes. Asking for visibility too keeps a
    // mark left from a SPED layout out of a run that does not show it.
    estado.ChkInventario = ChkInventario->isVisibleTo(this) && ChkInventario->isChecked();
    estado.ChkBlocoK = ChkBlocoK->isVisibleTo(this) && ChkBlocoK->isChecked();
    // The accountants' files' choices.
    estado.TipoNF = TipoNF->currentIndex();
    // The same rule as in auditaPeriodo(), so the writer and the coupon checks go by the same
    // choice of documents.
    estado.RGTipoNF = RGTipoNF->isVisibleTo(this) ? RGTipoNF->currentIndex() : Todos;
    estado.EdtCaixa = EdtCaixa->isVisibleTo(this) ? EdtCaixa->text().trimmed() : QString();
    estado.EdtCodEmpr = EdtCodEmpr->text().trimmed();
    if (estado.layout == kSupersoft)
        estado.pastaSupersoft = edtNomeArq->text().trimmed();
    // The callback points to this screen. It is kept in a state that the screen owns, so the two
    // end together.
    estado.progresso = [this](const QString& t, int n, int p, int m) { progresso(t, n, p, m); };
    if (edtSaldoCredorAnt->isVisibleTo(this)) {
        Currency saldo;
        // Zero is accepted; a negative amount or text that is not a number is refused. What the
        // user typed goes into the run, not the credit stored for the month.
        if (!Currency::parse(edtSaldoCredorAnt->text(), &saldo) || saldo < Currency()) {
            ui::warning(u8("Informe o saldo credor anterior (E110) com um valor válido."), kAtencaoExp);
            edtSaldoCredorAnt->setFocus();
            return;
        }
        estado.saldoCredorAnterior = saldo;
    }

    // Made before the button is disabled, so that each way out from here on restores it. The
    // returns above come before the button is touched and need no such care.
    FimDaExecucao fimExecucao{BtnDisk, BtnEmail};
    // progresso() lets events through while the writer works. With the button enabled, a second
    // click would start another run and replace estado_ while the first still uses it.
    BtnDisk->setEnabled(false);
    // The SPED file's name as its rule gives it, the same for the audit's log.
    if (ehSped())
        edtNomeArq->setText(sped::NomeArquivoSPED(edtNomeArq->text(), inicio));
    // The name was put back into the field, so the log of the audit and the writer below both
    // start from the same one.
    if (!auditaPeriodo(estado, ehSped()))
        return;

    ResultadoArquivo r;
    // Set before the call, so the e-mail button comes on even if the writer fails or throws.
    fimExecucao.chegouAoEscritor = true;
    {
        core::Ampulheta ampulheta;
        // SUPERSOFT writes its set of files into the folder held in the state, while the other
        // layouts write one file under the name on the screen.
        r = estado.layout == kSupersoft ? CriaArquivosProprios(estado) : CriaArqCtbl(estado, edtNomeArq->text());
    }
    // The block above has ended by now, so the wait cursor is gone before the result is shown. An
    // empty message means there is nothing to tell.
    Barra1->setValue(0);
    if (!r.mensagem.isEmpty())
        ui::showMessage(r.mensagem, kAtencaoExp);
}

void TFrmExpCtbl::BtnEmailClick()
{
    // Set before the e-mail screen is made, so that the operation is already in the shared context
    // when that screen opens.
    core::contexto().Op = QStringLiteral("Outras");
    mail::TFrmEmail email(this);
    // Without an open company row the name stays empty, and the subject then ends after the dash.
    const QString empresa = DM->Empr.active() && !DM->Empr.isEmpty() ? DM->Empr[QStringLiteral("NOME")].asString().trimmed()
                                                                     : QString();
    // Taken from the fields as they stand at the click, not from estado_, so a period or layout
    // changed after the run changes the e-mail too.
    const QString periodo = edtInicio->text() + QStringLiteral(" a ") + edtFim->text();
    const QString assunto = padrao() + QStringLiteral(" - ") + empresa;
    email.LblOp->setText(QStringLiteral("Arquivo:"));
    email.LblDescricao->setText(padrao() + QStringLiteral(" - ") + periodo);
    email.EdAssunto->setText(assunto);
    email.Timbre();
    // The body repeats the subject, then names the company and the period, as plain text. The file
    // itself is not attached here.
    email.Body = QStringList{assunto, QStringLiteral("Empresa: ") + empresa, u8("Período do Arquivo: ") + periodo};
    email.BodyHtml = false;
    // The editor gets the same lines as Body, so the user sees what was prepared before sending
    // it.
    email.MemoEmail->setPlainText(email.Body.join(QLatin1Char('\n')));
    email.showModal();
}

} // namespace nvx::fiscal_export
