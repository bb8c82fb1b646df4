#include "core/admin/tfrmempr.h"

#include "core/admin/gravaparametros.h"
#include "core/admin/tfrmselcertificado.h"
#include "core/bib/bib_estados.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_pastas.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/forms/vinculocoluna.h"
#include "core/principal/reinicio.h"
#include "core/principal/servicos.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/device/porta.h"
#include "platform/report/printers.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <vector>

namespace nvx::core {

namespace {

const char* const kModelosMini[] = {"Bematech", "Daruma", "Diebold", "Elgin", "Epson"};
const char* const kModelosEtiqueta[] = {"Matricial 1 Coluna - PIMACO 58906",
                                        "Etiquetas p/ Caixas (meia página)",
                                        "Argox OS214T",
                                        "Zebra TLP 2844",
                                        "Argox OS214 Plus",
                                        "Argox OS214 Plus - Sem Remetente",
                                        "Argox OS214 Plus - Escolar",
                                        "Zebra TLP 2844 Destinatário/Remetente",
                                        "Bematech LB-1000",
                                        "Correios/B2W - 10x15cm",
                                        "Correios/B2W - 10x15cm - 2 Colunas",
                                        "Correios - 10x13cm",
                                        "Correios - 10x13cm - 2 Colunas",
                                        "Destinatário - 10x15cm",
                                        "Destinatário - 10x7,5cm"};
const QString kFiltroImagens =
    QStringLiteral("Imagens *.bmp *.gif *.jpeg *.ico *.wmf|*.bmp; *.gif; *.jpeg; *.jpg;  *.ico; *.wmf");

const QString kMatricial = QStringLiteral("Matricial (Texto)");
const QString kDeskjet = QStringLiteral("Deskjet/Laser");
const QString kMini = QStringLiteral("Mini Impressora");
// The print models of consumer sales, in the order of the pages of their panel.
const QString kCupomWindows = QStringLiteral("Cupom - Impr Windows");
const QString kCupomDireta = QStringLiteral("Cupom - Impr Direta");
const QString kA4 = QStringLiteral("A4 - Deskjet/Laser");

const QString kGravada = QStringLiteral("(gravada)");
const QString kSemChave = QStringLiteral("Chave de proteção da instalação não configurada.");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A password column: never shown; what is typed replaces it, an empty field keeps it.
struct CampoSegredo {
    QString coluna;
    QLineEdit* edit;
    QString guardado;
};

// A municipality of a state list: code, name and state code.
struct Municipio {
    int codmun = 0;
    QString nome;
    int coduf = 0;
};

// A picture file shown in the preview; false (preview emptied) for a WMF file or
// one that cannot be read.
bool carregaImagem(QLabel* preview, const QString& arquivo)
{
    QImage img;
    const bool ok = !arquivo.isEmpty() && !arquivo.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive)
                    && img.load(arquivo);
    if (ok)
        preview->setPixmap(QPixmap::fromImage(img).scaled(preview->size(), Qt::KeepAspectRatio));
    else
        preview->clear();
    return ok;
}

QComboBox* lista(QWidget* pai, const QString& nome, const std::vector<std::pair<QString, QVariant>>& itens)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(nome);
    for (const auto& [texto, dado] : itens)
        cb->addItem(texto, dado);
    return cb;
}

// A list whose items are their own stored values.
QComboBox* listaTextos(QWidget* pai, const QString& nome, std::initializer_list<const char*> itens)
{
    std::vector<std::pair<QString, QVariant>> v;
    for (const char* i : itens)
        v.emplace_back(u(i), u(i));
    return lista(pai, nome, v);
}

QComboBox* listaImpressoras(QWidget* pai, const QString& nome, const QStringList& impressoras)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(nome);
    cb->setEditable(true);
    cb->addItem(QString());
    cb->addItems(impressoras);
    return cb;
}

void defineTexto(QComboBox* cb, const QString& texto)
{
    const int i = cb->findText(texto);
    if (i >= 0)
        cb->setCurrentIndex(i);
    else if (cb->isEditable())
        cb->setEditText(texto);
    else
        cb->setCurrentIndex(-1);
}

QSpinBox* numero(QWidget* pai, const QString& nome, int maximo = 99999)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(0, maximo);
    return s;
}

} // namespace

struct TFrmEmpr::Controles {
    std::vector<VinculoColuna> empresa, contador, cfg;
    std::vector<CampoSegredo> segredos; // of EMPRESA and of CFG
    std::vector<Municipio> municipios, municipiosContador;
    bool carregando = false;
    bool servEmailNovo = false;
    QString filialAnterior;
    QString larguraGuardada;
    QString arquivoCertificado; // the PKCS#12 file chosen, stored in the settings at the save

    QTabWidget* pgCadastro = nullptr;
    QWidget *tbshEndereco = nullptr, *tbshEntrega = nullptr, *tbshMatriz = nullptr, *tbshEscolar = nullptr,
            *tbshSite = nullptr;
    QLineEdit *filial = nullptr, *nome = nullptr, *razao = nullptr, *cgc = nullptr, *inscr = nullptr,
              *endereco = nullptr, *num = nullptr, *bairro = nullptr, *dirNfe = nullptr;
    QComboBox *crt = nullptr, *estado = nullptr, *codmun = nullptr, *matriz = nullptr, *instituicao = nullptr;
    QLabel *lblMatriz = nullptr, *lblInstituicao = nullptr, *lblAmbiente = nullptr;
    QDateEdit* dtEscolar = nullptr;
    QLineEdit *timbre = nullptr, *timbreWeb = nullptr, *timbreNfe = nullptr;
    QLabel *imgTimbre = nullptr, *imgTimbreWeb = nullptr, *imgTimbreNfe = nullptr;
    QCheckBox *descNf = nullptr, *nfe = nullptr;
    QComboBox *descricaoNfe = nullptr, *contNfce = nullptr;
    QComboBox *estadoCtd = nullptr, *codmunCtd = nullptr;

    QLineEdit *nCaixa = nullptr, *certificado = nullptr;
    QComboBox *impPed = nullptr, *modImp = nullptr, *pagPed = nullptr, *miniImpPed = nullptr, *largura = nullptr,
              *impEtiq = nullptr, *modEtiq = nullptr, *imprNf = nullptr, *snFisc = nullptr;
    QLabel *lblPagPed = nullptr, *lblLargura = nullptr;
    QComboBox *tipoVenda = nullptr, *modeloConsumidor = nullptr, *serieConsumidor = nullptr;
    QWidget* pnlConsumidor = nullptr;
    QStackedWidget* pgConsumidor = nullptr;
    QComboBox *miniImpressora = nullptr, *impressoraDeskjet = nullptr, *modeloCupom = nullptr, *porta = nullptr;
    QSpinBox *saltoCupom = nullptr, *paginaCod = nullptr, *larguraBobina = nullptr, *margemTopo = nullptr,
             *margemFundo = nullptr, *margemEsquerda = nullptr, *margemDireita = nullptr;
    QCheckBox* imprime1Linha = nullptr;
    QLabel* lblCsc = nullptr;
    QLineEdit *idCsc = nullptr, *csc = nullptr;
    QStringList seriesNFe, seriesNFCe, seriesSAT;

    QLineEdit *iFundo = nullptr, *cFundo = nullptr;
    QLabel *imgFundo = nullptr, *lblEstilo = nullptr;
    QComboBox *tipoMenu = nullptr, *estiloMenu = nullptr, *textoBtn = nullptr;

    QLineEdit* texto(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna, int tamanho = 0,
                     const char* nome = nullptr)
    {
        auto* e = new QLineEdit(pai);
        e->setObjectName(nome ? u(nome) : QStringLiteral("DB") + u(coluna));
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        v.push_back({u(coluna), e, TipoVinculo::Texto});
        return e;
    }
    QCheckBox* flag(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna, const char* rotulo)
    {
        auto* c = new QCheckBox(u(rotulo), pai);
        c->setObjectName(QStringLiteral("DB") + u(coluna));
        v.push_back({u(coluna), c, TipoVinculo::Flag});
        return c;
    }
    QComboBox* escolha(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna,
                       const std::vector<std::pair<QString, QVariant>>& itens, const char* nome = nullptr)
    {
        QComboBox* cb = lista(pai, nome ? u(nome) : QStringLiteral("DB") + u(coluna), itens);
        v.push_back({u(coluna), cb, TipoVinculo::Lista});
        return cb;
    }
    QSpinBox* inteiro(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna)
    {
        QSpinBox* s = numero(pai, QStringLiteral("DB") + u(coluna));
        v.push_back({u(coluna), s, TipoVinculo::Inteiro});
        return s;
    }
    QLineEdit* decimal(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna)
    {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QStringLiteral("DB") + u(coluna));
        v.push_back({u(coluna), e, TipoVinculo::Decimal});
        return e;
    }
    QPlainTextEdit* memo(QWidget* pai, std::vector<VinculoColuna>& v, const char* coluna)
    {
        auto* m = new QPlainTextEdit(pai);
        m->setObjectName(QStringLiteral("DB") + u(coluna));
        v.push_back({u(coluna), m, TipoVinculo::Memo});
        return m;
    }
    QLineEdit* segredo(QWidget* pai, const char* coluna)
    {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QStringLiteral("DB") + u(coluna));
        e->setEchoMode(QLineEdit::Password);
        segredos.push_back({u(coluna), e, QString()});
        return e;
    }
    CampoSegredo* campoSegredo(const char* coluna)
    {
        for (CampoSegredo& s : segredos)
            if (s.coluna == QLatin1String(coluna))
                return &s;
        return nullptr;
    }
};

namespace {

QComboBox* listaUFs(QWidget* pai, const QString& nome)
{
    auto* cb = new QComboBox(pai);
    cb->setObjectName(nome);
    cb->addItem(QString());
    for (const char* uf : Bib::Estados)
        cb->addItem(QString::fromLatin1(uf));
    return cb;
}

QWidget* pagina(QTabWidget* tabs, const char* nome, const char* titulo, const char* dica = nullptr)
{
    auto* w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(nome));
    if (dica)
        w->setToolTip(u(dica));
    tabs->addTab(w, u(titulo));
    return w;
}

QLabel* preview(QWidget* pai, const char* nome, int largura, int altura)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFixedSize(largura, altura);
    l->setFrameShape(QFrame::Box);
    return l;
}

// The municipalities that AchaMunicipio left in DM->Municipios, into a list.
void listaMunicipios(QComboBox* cb, std::vector<Municipio>& m)
{
    m.clear();
    cb->clear();
    db::Query& q = DM->Municipios;
    for (q.first(); !q.eof(); q.next()) {
        m.push_back({q[QStringLiteral("CODMUN")].asInteger(), q[QStringLiteral("MUNICIPIO")].asString().trimmed(),
                     q[QStringLiteral("CODUF")].asInteger()});
        cb->addItem(m.back().nome, m.back().codmun);
    }
    cb->setCurrentIndex(-1);
}

} // namespace

TFrmEmpr::TFrmEmpr(QWidget* parent) : TFrmBase(parent), c_(std::make_unique<Controles>())
{
    Controles& c = *c_;
    setObjectName(QStringLiteral("FrmEmpr"));
    setWindowTitle(u("Parâmetros"));
    setToolTip(u("Parâmetros do sistema"));
    resize(820, 600);
    const QStringList impressoras = report::installedPrinters();

    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QWidget(this);
    cabecalho->setFixedHeight(40);
    CriaCabecalhoProcesso(cabecalho, 0, u("Parâmetros do Sistema"), BtnProcesso, LblProcesso);
    raiz->addWidget(cabecalho);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    CriaAbaCadastro();
    CriaAbaTimbre();
    CriaAbaEmail();
    CriaAbaGeral();
    CriaAbaDanfe();
    CriaAbaNFe();
    // Left to the callers, which hide it: it has no content of its own.
    tbshSelos = pagina(PageControl1, "tbshSelos", "Selos");
    CriaAbaContador();
    CriaAbaConfiguracao(impressoras);
    CriaAbaTelaPrincipal();
    RolaPaginas(PageControl1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirmar = CriaBotao(this, "BtnConfirmar", "&Confirmar", 9);
    BtnCancelar = CriaBotao(this, "BtnCancelar", "&Cancelar", 10);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    raiz->addLayout(botoes);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });

    connect(c.modImp, &QComboBox::currentIndexChanged, this, [this] {
        if (!c_->carregando)
            DBModImpChange();
    });
    connect(c.tipoVenda, &QComboBox::currentIndexChanged, this, [this] {
        if (!c_->carregando)
            cmbxTipoVendaConsumidorChange();
    });
    connect(c.modeloConsumidor, &QComboBox::currentIndexChanged, this, [this] {
        if (!c_->carregando)
            cmbxModeloImpConsumidorChange();
    });
    connect(c.tipoMenu, &QComboBox::currentIndexChanged, this, [this] { DBTipo_MenuChange(); });
    connect(c.estado, &QComboBox::currentIndexChanged, this, [this] {
        if (!c_->carregando)
            DBESTADOChange(false);
    });
    connect(c.estadoCtd, &QComboBox::currentIndexChanged, this, [this] {
        if (!c_->carregando)
            DBESTADOChange(true);
    });
    connect(c.matriz, &QComboBox::currentIndexChanged, this, [this] { DBMatrizClick(); });
    connect(c.instituicao, &QComboBox::currentIndexChanged, this, [this] { DBInstituicaoClick(); });
}

void TFrmEmpr::CriaAbaCadastro()
{
    Controles& c = *c_;
    tbshCadastro = pagina(PageControl1, "tbshCadastro", "Cadastro", "Cadastro da Empresa");
    auto* l = new QVBoxLayout(tbshCadastro);
    auto* f = new QFormLayout;
    l->addLayout(f);
    c.filial = c.texto(tbshCadastro, c.empresa, "FILIAL", 3);
    f->addRow(u("Filial:"), c.filial);
    c.nome = c.texto(tbshCadastro, c.empresa, "NOME", 60);
    f->addRow(u("Nome:"), c.nome);
    c.razao = c.texto(tbshCadastro, c.empresa, "RAZSOCIAL", 60);
    f->addRow(u("Razão Social:"), c.razao);
    f->addRow(u("Contato:"), c.texto(tbshCadastro, c.empresa, "CONTATO", 50));
    c.cgc = c.texto(tbshCadastro, c.empresa, "CGC", 18);
    f->addRow(u("CNPJ:"), c.cgc);
    c.inscr = c.texto(tbshCadastro, c.empresa, "INSCR", 18);
    f->addRow(u("IE:"), c.inscr);
    f->addRow(u("CNAE:"), c.texto(tbshCadastro, c.empresa, "CNAE", 7));
    f->addRow(u("IM:"), c.texto(tbshCadastro, c.empresa, "IM", 15));
    f->addRow(u("SUFRAMA:"), c.texto(tbshCadastro, c.empresa, "SUFRAMA", 9));
    c.crt = lista(tbshCadastro, QStringLiteral("DBCRT"),
                  {{u("Simples Nacional"), 1},
                   {u("Simples Nacional - Excesso de sublimite da receita bruta"), 2},
                   {u("Regime Normal (Lucro Real ou Presumido)"), 3}});
    f->addRow(u("CRT:"), c.crt);

    c.pgCadastro = new QTabWidget(tbshCadastro);
    c.pgCadastro->setObjectName(QStringLiteral("PgCadastro"));
    l->addWidget(c.pgCadastro, 1);
    c.tbshEndereco = pagina(c.pgCadastro, "tbshEndereco", "Endereço");
    {
        auto* g = new QFormLayout(c.tbshEndereco);
        c.endereco = c.texto(c.tbshEndereco, c.empresa, "ENDERECO", 60);
        g->addRow(u("Endereço:"), c.endereco);
        c.num = c.texto(c.tbshEndereco, c.empresa, "NUM", 10);
        g->addRow(u("Número:"), c.num);
        g->addRow(u("Complemento:"), c.texto(c.tbshEndereco, c.empresa, "COMPLEMENTO", 60));
        c.bairro = c.texto(c.tbshEndereco, c.empresa, "BAIRRO", 50);
        g->addRow(u("Bairro:"), c.bairro);
        g->addRow(u("CEP:"), c.texto(c.tbshEndereco, c.empresa, "CEP", 9));
        c.estado = listaUFs(c.tbshEndereco, QStringLiteral("DBESTADO"));
        g->addRow(u("UF:"), c.estado);
        c.codmun = new QComboBox(c.tbshEndereco);
        c.codmun->setObjectName(QStringLiteral("DBCODMUN"));
        g->addRow(u("Cidade:"), c.codmun);
        QLineEdit* tel = c.texto(c.tbshEndereco, c.empresa, "TELRES", 15);
        tel->setToolTip(u("Digite o Telefone 1"));
        g->addRow(u("Telefone :"), tel);
        g->addRow(u("Telefone 2:"), c.texto(c.tbshEndereco, c.empresa, "TELCOM", 15));
        g->addRow(u("Fax:"), c.texto(c.tbshEndereco, c.empresa, "FAX", 15));
    }
    c.tbshEntrega = pagina(c.pgCadastro, "tbshEntrega", "Entrega");
    {
        auto* g = new QFormLayout(c.tbshEntrega);
        g->addRow(new QLabel(u("Local de Entrega (Preencher somente de for diferente do cadastro):"), c.tbshEntrega));
        g->addRow(u("Endereço:"), c.texto(c.tbshEntrega, c.empresa, "ENDE", 50));
        g->addRow(u("CEP:"), c.texto(c.tbshEntrega, c.empresa, "CEPE", 9));
        g->addRow(u("Cidade:"), c.texto(c.tbshEntrega, c.empresa, "CIDE", 30));
        g->addRow(u("UF:"), c.texto(c.tbshEntrega, c.empresa, "UFE", 2));
        g->addRow(u("Contato:"), c.texto(c.tbshEntrega, c.empresa, "CONTATOE", 50));
        g->addRow(u("Telefone:"), c.texto(c.tbshEntrega, c.empresa, "TELE", 20));
    }
    c.tbshMatriz = pagina(c.pgCadastro, "tbshMatriz", "Matriz");
    {
        auto* g = new QFormLayout(c.tbshMatriz);
        g->addRow(new QLabel(u("Matriz (preencher somente se for filial)"), c.tbshMatriz));
        c.matriz = c.escolha(c.tbshMatriz, c.empresa, "EMATRIZ", {}, "DBMatriz");
        c.lblMatriz = CriaRotulo(c.tbshMatriz, "LblMatriz");
        g->addRow(u("Matriz:"), c.matriz);
        g->addRow(QString(), c.lblMatriz);
    }
    c.tbshEscolar = pagina(c.pgCadastro, "tbshEscolar", "Escolar");
    {
        auto* g = new QFormLayout(c.tbshEscolar);
        c.instituicao = c.escolha(c.tbshEscolar, c.empresa, "INSTITUICAO", {}, "DBInstituicao");
        c.lblInstituicao = CriaRotulo(c.tbshEscolar, "LblInstituicao");
        g->addRow(u("Instituição:"), c.instituicao);
        g->addRow(QString(), c.lblInstituicao);
        c.dtEscolar = new QDateEdit(c.tbshEscolar);
        c.dtEscolar->setObjectName(QStringLiteral("DBDT_ESCOLAR"));
        c.dtEscolar->setCalendarPopup(true);
        c.dtEscolar->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        g->addRow(u("Data Inicial das vendas"), c.dtEscolar);
        g->addRow(c.flag(c.tbshEscolar, c.empresa, "CADCFCOMPLETO", "Obrigatório cadastrar todos os dados do Cliente"));
        g->addRow(c.flag(c.tbshEscolar, c.empresa, "GRAVAR_SAIR_ATORC", "Gravar e Sair após transformar Orçamento em Pedido"));
        g->addRow(c.flag(c.tbshEscolar, c.empresa, "USAR_LEITORCB", "Obrigatório uso de Leitor de Código de Barras"));
        g->addRow(c.flag(c.tbshEscolar, c.empresa, "OFFLINE", "Emitir Doctos Fiscais Off-Line"));
        g->addRow(c.flag(c.tbshEscolar, c.empresa, "ENCOMENDA", "Gravar pedidos como encomenda, sem entrega"));
    }
    c.tbshSite = pagina(c.pgCadastro, "tbshSite", "Site");
    {
        auto* g = new QFormLayout(c.tbshSite);
        g->addRow(u("Transformar Orçamento em Pedido"),
                  c.escolha(c.tbshSite, c.empresa, "AUTOBRIG",
                            {{u("Somente após autorização/recebimento"), true},
                             {u("Independemente de autorização"), false}}));
        g->addRow(u("Valor do Boleto:"), c.decimal(c.tbshSite, c.empresa, "VLBOLSITE"));
    }
}

void TFrmEmpr::CriaAbaTimbre()
{
    Controles& c = *c_;
    tbshTimbre = pagina(PageControl1, "tbshTimbre", "Timbre", "Timbre dos relatórios");
    auto* g = new QGridLayout(tbshTimbre);
    for (int i = 1; i <= 3; ++i) {
        const QByteArray col = "LTIMBRE" + QByteArray::number(i);
        g->addWidget(new QLabel(u("Linha %1:").arg(i), tbshTimbre), i - 1, 0);
        g->addWidget(c.texto(tbshTimbre, c.empresa, col.constData(), 70), i - 1, 1, 1, 2);
    }
    c.timbre = c.texto(tbshTimbre, c.empresa, "TIMBRE", 50);
    c.timbre->setReadOnly(true);
    g->addWidget(new QLabel(u("Timbre:"), tbshTimbre), 3, 0);
    g->addWidget(c.timbre, 3, 1);
    QPushButton* bt = CriaBotao(tbshTimbre, "BtnTimbre", "...");
    connect(bt, &QPushButton::clicked, this, [this] { BtnTimbreClick(); });
    g->addWidget(bt, 3, 2);
    g->addWidget(new QLabel(u("OBS: Altura máxima 80 pixels."), tbshTimbre), 4, 1);
    c.imgTimbre = preview(tbshTimbre, "ImgTimbre", 300, 80);
    g->addWidget(c.imgTimbre, 5, 1);
    c.timbreWeb = c.texto(tbshTimbre, c.empresa, "TIMBREWEB", 60);
    c.timbreWeb->setReadOnly(true);
    g->addWidget(new QLabel(u("Timbre Email:"), tbshTimbre), 6, 0);
    g->addWidget(c.timbreWeb, 6, 1);
    QPushButton* btWeb = CriaBotao(tbshTimbre, "BtnTimbreWeb", "...");
    connect(btWeb, &QPushButton::clicked, this, [this] { BtnTimbreWebClick(); });
    g->addWidget(btWeb, 6, 2);
    QPushButton* envia = CriaBotao(tbshTimbre, "BtnEnviaWeb", "Enviar");
    connect(envia, &QPushButton::clicked, this, [this] { BtnEnviaWebClick(); });
    g->addWidget(envia, 6, 3);
    g->addWidget(new QLabel(u("Para utilizar esta imagem em seus emails, ela deve estar na internet, em um ambiente "
                              "gerenciado pela Norvane."),
                            tbshTimbre),
                 7, 1);
    c.imgTimbreWeb = preview(tbshTimbre, "ImgTimbreWeb", 300, 80);
    g->addWidget(c.imgTimbreWeb, 8, 1);
}

void TFrmEmpr::CriaAbaEmail()
{
    Controles& c = *c_;
    tbshEmail = pagina(PageControl1, "tbshEmail", "Email/Ftp");
    auto* f = new QFormLayout(tbshEmail);
    f->addRow(u("Email:"), c.texto(tbshEmail, c.empresa, "EMAIL", 50));
    f->addRow(u("Site:"), c.texto(tbshEmail, c.empresa, "SITE", 50));
    f->addRow(u("Servidor POP3:"), c.texto(tbshEmail, c.empresa, "SERVPOP3", 50));
    f->addRow(u("Usuário:"), c.texto(tbshEmail, c.empresa, "USERID", 50));
    f->addRow(u("Servidor SMTP:"), c.texto(tbshEmail, c.empresa, "SERVIDOR", 50));
    f->addRow(u("Senha:"), c.segredo(tbshEmail, "SENHA"));
    f->addRow(c.flag(tbshEmail, c.empresa, "SSL", "Usar SSL"));
    f->addRow(u("Porta SMTP:"), c.inteiro(tbshEmail, c.empresa, "PORTASMTP"));
    f->addRow(new QLabel(u("Configuração para sincronização de  Arquivos entre Filiais/Eventos e Site Norvane"), tbshEmail));
    f->addRow(u("Servidor FTP:"), c.texto(tbshEmail, c.empresa, "FTP", 60));
    f->addRow(u("Usuário FTP:"), c.texto(tbshEmail, c.empresa, "USERFTP", 60));
    f->addRow(u("Senha FTP:"), c.segredo(tbshEmail, "SENHAFTP"));
    f->addRow(u("Pasta FTP:"), c.texto(tbshEmail, c.empresa, "DIRFTP", 70));
    f->addRow(c.flag(tbshEmail, c.empresa, "FTPPASSIVO", "Passivo"));
    f->addRow(new QLabel(u("Configuração para integração com Site de terceiros"), tbshEmail));
    f->addRow(u("Servidor FTP:"), c.texto(tbshEmail, c.empresa, "FTP_SITE", 60));
    f->addRow(u("Usuário FTP:"), c.texto(tbshEmail, c.empresa, "USERFTP_SITE", 60));
    f->addRow(u("Senha FTP:"), c.segredo(tbshEmail, "SENHAFTP_SITE"));
    f->addRow(u("Pasta FTP:"), c.texto(tbshEmail, c.empresa, "DIRFTP_SITE", 70));
    f->addRow(c.flag(tbshEmail, c.empresa, "FTPPASSIVO_SITE", "Passivo"));
}

void TFrmEmpr::CriaAbaGeral()
{
    Controles& c = *c_;
    tbshGeral = pagina(PageControl1, "tbshGeral", "Geral");
    auto* f = new QFormLayout(tbshGeral);
    f->addRow(u("Ordem dos itens nos pedidos:"),
              c.escolha(tbshGeral, c.empresa, "ORDEMPED",
                        {{u("Entrada"), u("E")}, {u("Autor"), u("A")}, {u("Título"), u("T")}}));
    f->addRow(u("Pedidos a fornecedor:"),
              c.escolha(tbshGeral, c.empresa, "PEDFF",
                        {{u("Mostrar Qtde, Desconto e Preço"), u("V")}, {u("Mostrar somente Quantidade"), u("Q")}}));
    f->addRow(c.flag(tbshGeral, c.empresa, "SHORTNPED", "Mostrar nome curto da Editora na tela de pedidos"));
    f->addRow(u("Clientes em atraso:"),
              c.escolha(tbshGeral, c.empresa, "BLOQATRASO", {{u("Avisar"), false}, {u("Bloquear"), true}}));
    f->addRow(u("Tolerância (dias):"), c.inteiro(tbshGeral, c.empresa, "TOLATRASO"));
    f->addRow(u("Descrição dos itens:"),
              c.escolha(tbshGeral, c.empresa, "DESCRICAOPED",
                        {{u("Autor/Título/Edição"), u("A")}, {u("Título/Edição"), u("T")}}));
    f->addRow(c.flag(tbshGeral, c.empresa, "MOSTRARCSG", "Mostrar Consignação na Pesquisa"));
    f->addRow(c.flag(tbshGeral, c.empresa, "BLOQNDISP", "Bloquear produtos não disponíveis em estoque"));
    f->addRow(c.flag(tbshGeral, c.empresa, "IMPBOLVD", "Imprimir boletos após venda"));
    f->addRow(c.flag(tbshGeral, c.empresa, "SODISP", "Mostrar somente Disponível sem Reserva"));
    f->addRow(c.flag(tbshGeral, c.empresa, "IMPETIQVD", "Imprimir rótulo/etiqueta após venda"));
    f->addRow(u("Desconto máximo (%):"), c.decimal(tbshGeral, c.empresa, "DESCMAX"));
    f->addRow(u("Parcelas (máximo):"), c.inteiro(tbshGeral, c.empresa, "PARCMAX"));
    f->addRow(u("Parcela mínima:"), c.decimal(tbshGeral, c.empresa, "PARCMIN"));
    f->addRow(c.flag(tbshGeral, c.empresa, "ALTPRLISTA", "Permitir alteração do preço de lista nos pedidos"));
    f->addRow(c.flag(tbshGeral, c.empresa, "PEDIRSINAL", "Pedir sinal em Orçamentos"));
    f->addRow(c.flag(tbshGeral, c.empresa, "SINALOBRIG", "Fazer pedido somente com pagamento de sinal"));
    f->addRow(c.flag(tbshGeral, c.empresa, "IMPXML", "Conferência obrigatória de arquivos XML"));
    f->addRow(c.flag(tbshGeral, c.empresa, "ALTPRDEVFF",
                     "Utilizar Preço Atual/Permitir alteração do preço original em NF Dev Fornecedor"));
}

void TFrmEmpr::CriaAbaDanfe()
{
    Controles& c = *c_;
    tbshDanfe = pagina(PageControl1, "tbshDanfe", "DANFE");
    auto* f = new QFormLayout(tbshDanfe);
    f->addRow(u("Código do produto:"),
              c.escolha(tbshDanfe, c.empresa, "NFCOD", {{u("ISBN"), u("ISBN")}, {u("Cód"), u("Cód")}}));
    f->addRow(u("Preços:"),
              c.escolha(tbshDanfe, c.empresa, "VLNF",
                        {{u("Mostrar Preço de Lista, Desconto e Preço de Venda"), u("L")},
                         {u("Mostrar somente Preço de Venda"), u("V")}}));
    f->addRow(c.flag(tbshDanfe, c.empresa, "VENDEDOR", "Vendedor"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "CLIENTE", "Cliente"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "NPED", "Nr. Pedido"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "LENTREGA", "Local de Entrega"));
    f->addRow(u("Forma de pagamento:"),
              c.escolha(tbshDanfe, c.empresa, "FRMPGTO",
                        {{u("Não Mostrar"), u("N")}, {u("Resumido"), u("R")}, {u("Detalhado"), u("D")}}));
    f->addRow(u("Texto fixo, que será impresso antes das observações:"), c.memo(tbshDanfe, c.empresa, "OBSFIXANF"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "INFDP", "Acrescentar informações de Depósito Fechado nas operações de saída"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "SHORTNNF", "Mostrar Editora na descrição do produto"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "CALCPESONF", "Calcular peso líquido da Nota"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "PRVDICMS", "Não mostrar DESCONTO para produtos que tenham ICMS ou IPI"));
    c.descricaoNfe = lista(tbshDanfe, QStringLiteral("cmbDescricaoNFe"),
                           {{u("Descrição Padrão conforme configuração"), 0},
                            {u("Layout Tribunal de Justiça de Brasília"), 1}});
    f->addRow(u("Descrição:"), c.descricaoNfe);
    f->addRow(u("Decimais do preço unitário:"), c.inteiro(tbshDanfe, c.empresa, "DECIMAISPRUNITDANFE"));
    c.descNf = new QCheckBox(u("Incluir símbolo % no campo Desconto"), tbshDanfe);
    c.descNf->setObjectName(QStringLiteral("chkDescNF"));
    f->addRow(c.descNf);
    f->addRow(c.flag(tbshDanfe, c.empresa, "NFE_BR_DP", "Mudar Tipo  BOLETO para Duplicata"));
    f->addRow(c.flag(tbshDanfe, c.empresa, "EMAIL_NFE", "Incluir Email do Destinatário"));
}

void TFrmEmpr::CriaAbaNFe()
{
    Controles& c = *c_;
    tbshNFeNFCe = pagina(PageControl1, "tbshNFeNFCe", "NFe/NFCe");
    auto* f = new QFormLayout(tbshNFeNFCe);
    f->addRow(new QLabel(u("Versão 4.00"), tbshNFeNFCe));
    c.lblAmbiente = CriaRotulo(tbshNFeNFCe, "LblAmbiente");
    f->addRow(c.lblAmbiente);
    c.nfe = c.flag(tbshNFeNFCe, c.empresa, "NFE", "Utiliza NFe/NFCe");
    f->addRow(c.nfe);
    f->addRow(u("Operação NFe"),
              c.escolha(tbshNFeNFCe, c.empresa, "CONTINGENCIA", {{u("Normal"), 0}, {u("Contingência SVC"), 1}}));
    c.dirNfe = c.texto(tbshNFeNFCe, c.empresa, "DIRNFE", 60);
    f->addRow(u("Diretório NFe/NFCe"), c.dirNfe);
    auto* linha = new QHBoxLayout;
    c.timbreNfe = c.texto(tbshNFeNFCe, c.empresa, "TIMBRENFE", 60);
    c.timbreNfe->setReadOnly(true);
    linha->addWidget(c.timbreNfe);
    QPushButton* bt = CriaBotao(tbshNFeNFCe, "BtnTimbreNFe", "...");
    connect(bt, &QPushButton::clicked, this, [this] { BtnTimbreNFeClick(); });
    linha->addWidget(bt);
    f->addRow(u("Logo DANFE:"), linha);
    f->addRow(new QLabel(u("IMPORTANTE: a imagem deve ser BitMap (.bmp) e ter no máximo 110 pixels de largura."), tbshNFeNFCe));
    c.imgTimbreNfe = preview(tbshNFeNFCe, "ImgTimbreNFe", 110, 80);
    f->addRow(c.imgTimbreNfe);
    f->addRow(u("Modelo DANFE NFe"),
              c.escolha(tbshNFeNFCe, c.empresa, "MOD_DANFE",
                        {{u("1 - Obs na última página"), 0}, {u("2 - Obs na primeira página"), 1}}));
    f->addRow(u("Texto fixo, que será impresso nas observações da NFCe:"),
              c.memo(tbshNFeNFCe, c.empresa, "OBSFIXANFCE"));
    c.contNfce = c.escolha(tbshNFeNFCe, c.empresa, "CONT_NFCE",
                           {{u("Normal (On Line)"), 0}, {u("Contingência Off Line"), 2}});
    f->addRow(u("Operação NFCe (Exceto SP)"), c.contNfce);
    auto* vendas = new QGroupBox(u("Vendas On Line"), tbshNFeNFCe);
    auto* lv = new QVBoxLayout(vendas);
    lv->addWidget(c.flag(vendas, c.empresa, "DANFE_SIMPLIFICADO", "Usar DANFE Simplificado"));
    f->addRow(vendas);
}

void TFrmEmpr::CriaAbaContador()
{
    Controles& c = *c_;
    tbshContador = pagina(PageControl1, "tbshContador", "Contador");
    auto* f = new QFormLayout(tbshContador);
    f->addRow(u("Nome:"), c.texto(tbshContador, c.contador, "NOME", 50, "DBNOME_CTD"));
    f->addRow(u("Endereço:"), c.texto(tbshContador, c.contador, "ENDERECO", 50, "DBENDERECO_CTD"));
    f->addRow(u("Número:"), c.texto(tbshContador, c.contador, "NUM", 10, "DBNUM_CTD"));
    f->addRow(u("Complemento:"), c.texto(tbshContador, c.contador, "COMPLEMENTO", 50, "DBCOMPLEMENTO_CTD"));
    f->addRow(u("Bairro:"), c.texto(tbshContador, c.contador, "BAIRRO", 50, "DBBAIRRO_CTD"));
    f->addRow(u("CEP:"), c.texto(tbshContador, c.contador, "CEP", 9, "DBCEP_CTD"));
    c.estadoCtd = listaUFs(tbshContador, QStringLiteral("DBESTADO_CTD"));
    f->addRow(u("UF:"), c.estadoCtd);
    c.codmunCtd = new QComboBox(tbshContador);
    c.codmunCtd->setObjectName(QStringLiteral("DBCODMUN_CTD"));
    f->addRow(u("Cidade:"), c.codmunCtd);
    f->addRow(u("Telefone:"), c.texto(tbshContador, c.contador, "TELCOM", 15, "DBTELCOM_CTD"));
    f->addRow(u("Fax:"), c.texto(tbshContador, c.contador, "FAX", 15, "DBFAX_CTD"));
    f->addRow(u("CNPJ:"), c.texto(tbshContador, c.contador, "CGC", 18, "DBCGC_CTD"));
    f->addRow(u("CPF:"), c.texto(tbshContador, c.contador, "CPF", 14, "DBCPF_CTD"));
    f->addRow(u("CRC:"), c.texto(tbshContador, c.contador, "CRC", 18, "DBCRC_CTD"));
    f->addRow(u("Email:"), c.texto(tbshContador, c.contador, "EMAIL", 50, "DBEMAIL_CTD"));
    QCheckBox* aut = c.flag(tbshContador, c.contador, "AUTXML", "Autorizar download de XML das Notas fiscal na SEFAZ");
    f->addRow(aut);
}

void TFrmEmpr::CriaAbaConfiguracao(const QStringList& impressoras)
{
    Controles& c = *c_;
    tbshConfiguracao = pagina(PageControl1, "tbshConfiguracao", "Configuração");
    auto* g = new QGridLayout(tbshConfiguracao);
    auto* f = new QFormLayout;
    g->addLayout(f, 0, 0);
    c.nCaixa = c.texto(tbshConfiguracao, c.cfg, "NCAIXA", 2, "DBNCaixa");
    connect(c.nCaixa, &QLineEdit::editingFinished, this, [this] { DBNCaixaExit(); });
    f->addRow(u("Nr. Caixa"), c.nCaixa);
    auto* ped = new QHBoxLayout;
    c.impPed = listaImpressoras(tbshConfiguracao, QStringLiteral("DBImpPed"), impressoras);
    c.miniImpPed = listaTextos(tbshConfiguracao, QStringLiteral("DBMini_ImpPed"), {});
    for (const char* m : kModelosMini)
        c.miniImpPed->addItem(u(m), u(m));
    ped->addWidget(c.impPed);
    ped->addWidget(c.miniImpPed);
    f->addRow(u("Impressora Pedidos/Controles:"), ped);
    c.modImp = listaTextos(tbshConfiguracao, QStringLiteral("DBModImp"), {"Matricial (Texto)", "Deskjet/Laser", "Mini Impressora"});
    f->addRow(u("Tipo:"), c.modImp);
    c.pagPed = listaTextos(tbshConfiguracao, QStringLiteral("DBPagPed"), {"Pág Inteira", "Meia Página"});
    c.lblPagPed = CriaRotulo(tbshConfiguracao, "LblPagPed", "Tamanho da página:");
    f->addRow(c.lblPagPed, c.pagPed);
    c.largura = new QComboBox(tbshConfiguracao);
    c.largura->setObjectName(QStringLiteral("DBLargura"));
    c.lblLargura = CriaRotulo(tbshConfiguracao, "LblLargura", "Colunas:");
    f->addRow(c.lblLargura, c.largura);
    c.impEtiq = listaImpressoras(tbshConfiguracao, QStringLiteral("DBImpEtiq"), impressoras);
    f->addRow(u("Impressora Etiquetas/DANFE Simplificado:"), c.impEtiq);
    c.modEtiq = new QComboBox(tbshConfiguracao);
    c.modEtiq->setObjectName(QStringLiteral("DBModEtiq"));
    for (const char* m : kModelosEtiqueta)
        c.modEtiq->addItem(u(m));
    f->addRow(u("Modelo de etiqueta:"), c.modEtiq);
    f->addRow(c.flag(tbshConfiguracao, c.cfg, "SUPERPREMIUM", "Integrar Vendas com BookInfo"));
    f->addRow(c.flag(tbshConfiguracao, c.cfg, "ESPHERA", "Integrar Vendas com Esphera"));
    c.imprNf = listaImpressoras(tbshConfiguracao, QStringLiteral("DBImprNF"), impressoras);
    f->addRow(u("Impr NF-e:"), c.imprNf);
    auto* cert = new QHBoxLayout;
    c.certificado = c.texto(tbshConfiguracao, c.cfg, "CERTIFICADODIGITAL", 60);
    c.certificado->setReadOnly(true);
    cert->addWidget(c.certificado);
    QPushButton* btCert = CriaBotao(tbshConfiguracao, "BtnCertificado", "...");
    connect(btCert, &QPushButton::clicked, this, [this] { BtnCertificadoClick(); });
    cert->addWidget(btCert);
    f->addRow(u("Certificado Digital:"), cert);
    f->addRow(u("Senha do certificado:"), c.segredo(tbshConfiguracao, "SENHA_CERT"));
    c.snFisc = new QComboBox(tbshConfiguracao);
    c.snFisc->setObjectName(QStringLiteral("DBSNFISC"));
    f->addRow(u("Série NF-e:"), c.snFisc);

    auto* fc = new QFormLayout;
    g->addLayout(fc, 0, 1);
    c.tipoVenda = listaTextos(tbshConfiguracao, QStringLiteral("cmbxTipoVendaConsumidor"), {"Nenhum", "SAT", "NFC-e"});
    fc->addRow(u("Venda Consumidor:"), c.tipoVenda);
    c.pnlConsumidor = new QWidget(tbshConfiguracao);
    c.pnlConsumidor->setObjectName(QStringLiteral("pnlConsumidor"));
    fc->addRow(c.pnlConsumidor);
    auto* pc = new QFormLayout(c.pnlConsumidor);
    c.serieConsumidor = new QComboBox(c.pnlConsumidor);
    c.serieConsumidor->setObjectName(QStringLiteral("cmbSerieConsumidor"));
    pc->addRow(u("Série:"), c.serieConsumidor);
    c.lblCsc = CriaRotulo(c.pnlConsumidor, "LblCSC", "Identificador do CSC / Código de Segurança do Contribuinte:");
    pc->addRow(c.lblCsc);
    c.idCsc = c.texto(c.pnlConsumidor, c.cfg, "IDCSC", 10);
    pc->addRow(u("Identificador do CSC"), c.idCsc);
    c.csc = c.segredo(c.pnlConsumidor, "CSC");
    pc->addRow(u("Código de Segurança do Contribuinte"), c.csc);
    c.modeloConsumidor = listaTextos(c.pnlConsumidor, QStringLiteral("cmbxModeloImpConsumidor"), {});
    for (const QString& m : {kCupomWindows, kCupomDireta, kA4})
        c.modeloConsumidor->addItem(m, m);
    pc->addRow(u("Modelo de impressão:"), c.modeloConsumidor);
    c.pgConsumidor = new QStackedWidget(c.pnlConsumidor);
    c.pgConsumidor->setObjectName(QStringLiteral("pgConsumidor"));
    pc->addRow(c.pgConsumidor);
    {
        auto* p0 = new QWidget(c.pgConsumidor);
        auto* l0 = new QFormLayout(p0);
        c.miniImpressora = listaImpressoras(p0, QStringLiteral("cmbMiniImpressora"), impressoras);
        l0->addRow(u("Mini impressora:"), c.miniImpressora);
        c.pgConsumidor->addWidget(p0);
        auto* p1 = new QWidget(c.pgConsumidor);
        auto* l1 = new QFormLayout(p1);
        c.modeloCupom = listaTextos(p1, QStringLiteral("cmbModeloCupom"), {});
        c.modeloCupom->addItem(QString(), QString());
        for (const char* m : kModelosMini)
            c.modeloCupom->addItem(u(m), u(m));
        l1->addRow(u("Modelo:"), c.modeloCupom);
        // A CUPS queue, a device file (USB, parallel, serial port) or host:9100.
        c.porta = listaImpressoras(p1, QStringLiteral("cmbPorta"), impressoras);
        c.porta->setToolTip(u("Fila de impressão, dispositivo (/dev/usb/lp0, /dev/ttyS0:9600) ou TCP:endereço:9100"));
        l1->addRow(u("Porta:"), c.porta);
        c.saltoCupom = numero(p1, QStringLiteral("edtSaltoCupom"), 99);
        l1->addRow(u("Salto de linhas entre Cupons"), c.saltoCupom);
        c.imprime1Linha = new QCheckBox(u("Imprime item do cupom em 1 linha"), p1);
        c.imprime1Linha->setObjectName(QStringLiteral("chkImprime1Linha"));
        l1->addRow(c.imprime1Linha);
        c.pgConsumidor->addWidget(p1);
        auto* p2 = new QWidget(c.pgConsumidor);
        auto* l2 = new QFormLayout(p2);
        c.impressoraDeskjet = listaImpressoras(p2, QStringLiteral("cmbImpressoraDeskJet"), impressoras);
        l2->addRow(u("Impressora DeskJet/Laser:"), c.impressoraDeskjet);
        c.pgConsumidor->addWidget(p2);
    }
    c.paginaCod = numero(c.pnlConsumidor, QStringLiteral("edtPaginaCodImp"), 99999);
    pc->addRow(u("Página de código:"), c.paginaCod);
    c.larguraBobina = numero(c.pnlConsumidor, QStringLiteral("edtLarguraBobinaImp"));
    pc->addRow(u("Largura da bobina:"), c.larguraBobina);
    c.margemTopo = numero(c.pnlConsumidor, QStringLiteral("edtMargemTopoImp"));
    pc->addRow(u("Margem topo:"), c.margemTopo);
    c.margemFundo = numero(c.pnlConsumidor, QStringLiteral("edtMargemFundoImp"));
    pc->addRow(u("Margem fundo:"), c.margemFundo);
    c.margemEsquerda = numero(c.pnlConsumidor, QStringLiteral("edtMargemEsquerdaImp"));
    pc->addRow(u("Margem esquerda:"), c.margemEsquerda);
    c.margemDireita = numero(c.pnlConsumidor, QStringLiteral("edtMargemDireitaImp"));
    pc->addRow(u("Margem direita:"), c.margemDireita);
}

void TFrmEmpr::CriaAbaTelaPrincipal()
{
    Controles& c = *c_;
    tbshTelaPrincipal = pagina(PageControl1, "tbshTelaPrincipal", "Tela Principal", "Fundo de página");
    auto* f = new QFormLayout(tbshTelaPrincipal);
    auto* img = new QHBoxLayout;
    c.iFundo = c.texto(tbshTelaPrincipal, c.cfg, "IFUNDO", 150);
    c.iFundo->setReadOnly(true);
    img->addWidget(c.iFundo);
    QPushButton* btImg = CriaBotao(tbshTelaPrincipal, "BtnImagem", "...");
    connect(btImg, &QPushButton::clicked, this, [this] { BtnImagemClick(); });
    img->addWidget(btImg);
    f->addRow(u("Imagem de fundo:"), img);
    c.imgFundo = preview(tbshTelaPrincipal, "ImgFundo", 200, 120);
    f->addRow(c.imgFundo);
    auto* cor = new QHBoxLayout;
    c.cFundo = c.texto(tbshTelaPrincipal, c.cfg, "CFUNDO", 30);
    c.cFundo->setReadOnly(true);
    c.cFundo->setAutoFillBackground(true);
    cor->addWidget(c.cFundo);
    QPushButton* btCor = CriaBotao(tbshTelaPrincipal, "BtnColor", "...");
    connect(btCor, &QPushButton::clicked, this, [this] { BtnColorClick(); });
    cor->addWidget(btCor);
    f->addRow(u("Cor de fundo:"), cor);
    c.tipoMenu = c.escolha(tbshTelaPrincipal, c.cfg, "TIPO_MENU", {{u("Novo (versão 4)"), 0}, {u("Antigo (até 3.09)"), 1}},
                           "DBTipo_Menu");
    f->addRow(u("Menu:"), c.tipoMenu);
    c.lblEstilo = CriaRotulo(tbshTelaPrincipal, "LblEstilo", "Estilo do Menu");
    f->addRow(c.lblEstilo);
    c.estiloMenu = c.escolha(tbshTelaPrincipal, c.cfg, "ESTILO_MENU",
                             {{u("Lunar"), 0}, {u("Prata"), 1}, {u("Obsidiana"), 2}});
    f->addRow(c.estiloMenu);
    c.textoBtn = c.escolha(tbshTelaPrincipal, c.cfg, "TEXTOBTN", {{u("Mostrar"), true}, {u("Ocultar"), false}});
    f->addRow(c.textoBtn);
    f->addRow(new QLabel(u("Obs: Reiniciar para aplicar alterações.\nResolução mínima para novo menu: 1280x768"),
                         tbshTelaPrincipal));
}

TFrmEmpr::~TFrmEmpr() = default;

void TFrmEmpr::AplicaPreset(const PresetTela& preset)
{
    for (const Ajuste& a : preset.ajustes) {
        if (a.componente == QLatin1String("LblProcesso") && a.propriedade == QLatin1String("Caption")) {
            LblProcesso->setText(a.valor.toString());
            continue;
        }
        if (a.componente.isEmpty() && a.propriedade == QLatin1String("Caption")) {
            setWindowTitle(a.valor.toString());
            continue;
        }
        auto* pg = findChild<QWidget*>(a.componente);
        const int i = pg ? PageControl1->indexOf(pg) : -1;
        if (i < 0)
            continue;
        if (a.propriedade == QLatin1String("TabVisible"))
            PageControl1->setTabVisible(i, a.valor.toBool());
        else if (a.propriedade == QLatin1String("Active") && a.valor.toBool())
            PageControl1->setCurrentIndex(i);
    }
}

void TFrmEmpr::AbreDadosEssenciais()
{
    TFrmEmpr f;
    f.SemDadosEssenciais = true;
    f.LblProcesso->setText(u("Parâmetros do Sistema"));
    for (QWidget* pg : {f.tbshCadastro, f.tbshEmail, f.tbshTimbre, f.tbshGeral, f.tbshDanfe, f.tbshNFeNFCe, f.tbshSelos,
                        f.tbshContador})
        f.PageControl1->setTabVisible(f.PageControl1->indexOf(pg), false);
    f.PageControl1->setCurrentWidget(f.tbshConfiguracao);
    f.showModal();
}

void TFrmEmpr::FormShow()
{
    Controles& c = *c_;
    Principal& p = principal();
    c.carregando = true;
    const bool cadastro = PageControl1->isTabVisible(PageControl1->indexOf(tbshCadastro));

    // The company row of the working branch.
    db::Table& empr = DM->Empr;
    if (!empr.active())
        empr.open();
    empr.locate(QStringLiteral("FILIAL"), p.vFilial);
    c.filialAnterior = ValorDaColuna(empr, QStringLiteral("FILIAL")).toString().trimmed();
    db::Query& cfg = DM->CFG;
    if (!cfg.active())
        cfg.open();

    if (cadastro) {
        PageControl1->setCurrentWidget(tbshCadastro);
        // The branch rows of the headquarters choice.
        db::Query& filiais = DM->Filial;
        if (!filiais.active())
            filiais.open();
        c.matriz->clear();
        for (filiais.first(); !filiais.eof(); filiais.next())
            c.matriz->addItem(filiais[QStringLiteral("CODIGO")].asString().trimmed() + QStringLiteral(" - ")
                                  + filiais[QStringLiteral("NOME")].asString().trimmed(),
                              filiais[QStringLiteral("CODIGO")].asString().trimmed());
        db::Query escolas(&DM->connection());
        escolas.setSql(QStringLiteral("SELECT CODIGO,NOME FROM CLIFORN WHERE TIPO='C' AND TIPO_CLI='I' ORDER BY NOME"));
        escolas.open();
        c.instituicao->clear();
        for (escolas.first(); !escolas.eof(); escolas.next())
            c.instituicao->addItem(escolas[QStringLiteral("NOME")].asString().trimmed(),
                                   escolas[QStringLiteral("CODIGO")].asString().trimmed());
        for (const VinculoColuna& v : c.empresa)
            MostraValor(v, ValorDaColuna(empr, v.coluna));
    } else {
        PageControl1->setCurrentWidget(tbshConfiguracao);
    }
    for (const VinculoColuna& v : c.cfg)
        MostraValor(v, ValorDaColuna(cfg, v.coluna));

    // The stored passwords stay where they are; the fields only say that one exists.
    for (CampoSegredo& s : c.segredos) {
        db::DataSet& ds = s.coluna == QLatin1String("SENHA_CERT") || s.coluna == QLatin1String("CSC")
                              ? static_cast<db::DataSet&>(cfg)
                              : static_cast<db::DataSet&>(empr);
        s.guardado = ValorDaColuna(ds, s.coluna).toString();
        s.edit->clear();
        QString claro;
        if (s.guardado.isEmpty())
            s.edit->setPlaceholderText(QString());
        else if (Segredo::protegido(s.guardado) && !Segredo::revela(s.guardado, claro))
            s.edit->setPlaceholderText(u("(gravada com outra chave: digite-a novamente)"));
        else
            s.edit->setPlaceholderText(kGravada);
        claro.fill(QLatin1Char(' '));
    }

    // 1. The branch code is typed only while the row has none.
    if (cadastro) {
        c.servEmailNovo = c.filialAnterior.isEmpty();
        c.filial->setReadOnly(!c.filialAnterior.isEmpty());
        (c.filialAnterior.isEmpty() ? c.filial : c.nome)->setFocus();
    }

    // 5. Background picture and colour of the main window.
    if (!p.vIFundo.isEmpty())
        c.iFundo->setText(carregaImagem(c.imgFundo, p.vIFundo) ? p.vIFundo : QString());
    if (!p.vCFundo.isEmpty()) {
        QPalette pal = c.cFundo->palette();
        pal.setColor(QPalette::Base, QColor(p.vCFundo));
        c.cFundo->setPalette(pal);
        c.cFundo->setText(p.vCFundo);
    }

    // 6. Printers from the run-time values.
    defineTexto(c.imprNf, p.vImprNF);
    defineTexto(c.miniImpressora, p.vImprConsumidor);
    defineTexto(c.impressoraDeskjet, p.vImprConsumidor);
    defineTexto(c.impPed, p.vImpPed);
    defineTexto(c.miniImpPed, p.vMiniImpPed);
    defineTexto(c.modImp, p.vModImp);
    defineTexto(c.impEtiq, p.vImpEtiq);
    defineTexto(c.modEtiq, p.vModEtiq);
    c.larguraGuardada = ValorDaColuna(cfg, QStringLiteral("LARGURA")).toString().trimmed();
    if (cadastro)
        c.descricaoNfe->setCurrentIndex(IndiceDoValor(c.descricaoNfe, ValorDaColuna(empr, QStringLiteral("PADRAO_DESCRICAO_NFE"))));
    DBModImpChange();

    // 7. Only with the company's own tabs.
    if (cadastro) {
        if (!carregaImagem(c.imgTimbre, p.vTimbre))
            c.timbre->clear();
        if (!carregaImagem(c.imgTimbreWeb, c.timbreWeb->text()))
            c.timbreWeb->clear();
        if (!carregaImagem(c.imgTimbreNfe, c.timbreNfe->text()))
            c.timbreNfe->clear();
        c.estado->setCurrentText(ValorDaColuna(empr, QStringLiteral("ESTADO")).toString().trimmed());
        Bib::AchaMunicipio(c.estado->currentText(), QString());
        listaMunicipios(c.codmun, c.municipios);
        c.codmun->setCurrentIndex(IndiceDoValor(c.codmun, ValorDaColuna(empr, QStringLiteral("CODMUN"))));

        const bool simulacao = DM->Base.active() && !DM->Base.isEmpty() && DM->Base[QStringLiteral("SIMULANFE")].asBoolean();
        c.lblAmbiente->setText(simulacao ? u("Ambiente: SIMULAÇÃO (sem valor legal)")
                               : db::Field::toBool(ValorDaColuna(empr, QStringLiteral("HOMOLOGACAO")))
                                   ? u("Ambiente: HOMOLOGAÇÃO")
                                   : u("Ambiente: PRODUÇÃO"));
        const int crt = int(db::Field::toInt(ValorDaColuna(empr, QStringLiteral("CRT"))));
        c.crt->setCurrentIndex(crt >= 1 && crt <= 3 ? crt - 1 : -1);
        DBInstituicaoClick();

        // The accountant of the branch, created empty the first time.
        for (const VinculoColuna& v : c.contador)
            MostraValor(v, QVariant());
        QString estadoCtd;
        QVariant codmunCtd;
        if (!c.filialAnterior.isEmpty()) {
            const QString codigo = QStringLiteral("CTD") + c.filialAnterior;
            DM->connection().exec(QStringLiteral("INSERT INTO CONTADOR (CODIGO) VALUES (?) ON CONFLICT (CODIGO) DO NOTHING"),
                                  {codigo});
            db::Query contador(&DM->connection());
            contador.setSql(QStringLiteral("select * from contador where codigo=:codigo"));
            contador.setParam(QStringLiteral("codigo"), codigo);
            contador.open();
            for (const VinculoColuna& v : c.contador)
                MostraValor(v, ValorDaColuna(contador, v.coluna));
            estadoCtd = ValorDaColuna(contador, QStringLiteral("ESTADO")).toString().trimmed();
            codmunCtd = ValorDaColuna(contador, QStringLiteral("CODMUN"));
        }
        c.estadoCtd->setCurrentText(estadoCtd);
        c.codmunCtd->clear();
        c.municipiosContador.clear();
        if (!estadoCtd.isEmpty() && Bib::AchaMunicipio(estadoCtd, QString())) {
            listaMunicipios(c.codmunCtd, c.municipiosContador);
            c.codmunCtd->setCurrentIndex(IndiceDoValor(c.codmunCtd, codmunCtd));
        }
        DBMatrizClick();
    }

    // 8. and 9. The cash register and the series of the branch.
    c.nCaixa->setText(p.vNCaixa);
    auto series = [&](const QString& sql) {
        QStringList s;
        db::Query q(&DM->connection());
        q.setSql(sql);
        q.setParam(QStringLiteral("filial"), p.vFilial);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString serie = q[QStringLiteral("SERIE")].asString().trimmed();
            if (!s.contains(serie))
                s << serie;
        }
        return s;
    };
    c.seriesNFe = series(QStringLiteral("SELECT * FROM CTRDFE WHERE FILIAL = :filial"));
    c.seriesNFCe = c.seriesNFe;
    c.seriesSAT = series(QStringLiteral("SELECT * FROM NVSAT WHERE FILIAL = :filial"));
    c.snFisc->clear();
    c.snFisc->addItems(c.seriesNFe);
    defineTexto(c.snFisc, ValorDaColuna(cfg, QStringLiteral("SNFISC")).toString().trimmed());

    // 10. The consumer-sale document.
    const QString tp = ValorDaColuna(cfg, QStringLiteral("TPNFCONSUMIDOR")).toString().trimmed();
    c.tipoVenda->setCurrentIndex(tp == QLatin1String("CE") ? 1 : tp == QLatin1String("NC") ? 2 : 0);

    // 11. The receipt printer's numbers; 0 means they were never saved.
    const int paginaCod = int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("PAGINACODIMP"))));
    if (paginaCod != 0) {
        c.paginaCod->setValue(paginaCod);
        c.larguraBobina->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("LARGURABOBINAIMP")))));
        c.margemTopo->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("MARGEMTOPOIMP")))));
        c.margemFundo->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("MARGEMFUNDOIMP")))));
        c.margemEsquerda->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("MARGEMESQUERDAIMP")))));
        c.margemDireita->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("MARGEMDIREITAIMP")))));
        const QString impr = ValorDaColuna(cfg, QStringLiteral("IMPRCONSUMIDOR")).toString().trimmed();
        defineTexto(c.miniImpressora, impr);
        defineTexto(c.impressoraDeskjet, impr);
    } else {
        c.paginaCod->setValue(65001);
        c.larguraBobina->setValue(302);
        c.margemTopo->setValue(2);
        c.margemFundo->setValue(2);
        c.margemEsquerda->setValue(5);
        c.margemDireita->setValue(5);
        defineTexto(c.miniImpressora, QString());
        defineTexto(c.impressoraDeskjet, QString());
        c.modeloConsumidor->setCurrentIndex(0);
    }

    // 12. and 13. The print model and the direct-printing fields.
    const QString mCupom = ValorDaColuna(cfg, QStringLiteral("MCUPOM")).toString().trimmed();
    c.modeloConsumidor->setCurrentText(!mCupom.isEmpty() ? kCupomDireta
                                       : db::Field::toBool(ValorDaColuna(cfg, QStringLiteral("MINIIMPCONSUMIDOR")))
                                           ? kCupomWindows
                                           : kA4);
    cmbxTipoVendaConsumidorChange();
    cmbxModeloImpConsumidorChange();
    c.modeloCupom->setCurrentIndex(IndiceDoValor(c.modeloCupom, mCupom));
    defineTexto(c.porta, ValorDaColuna(cfg, QStringLiteral("PORTAC")).toString().trimmed());
    c.saltoCupom->setValue(int(db::Field::toInt(ValorDaColuna(cfg, QStringLiteral("SALTO_CUPOM")))));
    c.imprime1Linha->setChecked(db::Field::toBool(ValorDaColuna(cfg, QStringLiteral("IMPRIME1LINHA"))));

    // 14.
    if (cadastro) {
        c.descNf->setChecked(ValorDaColuna(empr, QStringLiteral("DESCNF")).toString().trimmed() == QLatin1String("%"));
        c.contNfce->setEnabled(c.estado->currentText() != QLatin1String("SP"));
        const QDate dt = ValorDaColuna(empr, QStringLiteral("DT_ESCOLAR")).toDate();
        c.dtEscolar->setDate(dt.isValid() ? dt : p.fDataHoraServidor->pegaData().addDays(-30));
    }
    DBTipo_MenuChange();
    c.carregando = false;
}

void TFrmEmpr::DBModImpChange()
{
    Controles& c = *c_;
    c.impPed->setFixedWidth(410);
    const QString tipo = c.modImp->currentText();
    const bool matricial = tipo == kMatricial;
    const bool mini = tipo == kMini;
    c.miniImpPed->setVisible(mini);
    if (matricial) {
        c.largura->clear();
        c.largura->addItems({QStringLiteral("95"), QStringLiteral("120")});
        const QVariant pag = ValorDaColuna(DM->CFG, QStringLiteral("PAGPED"));
        const int pos = pag.isNull() ? 0 : int(db::Field::toInt(pag)) - 1;
        c.pagPed->setCurrentIndex(pos >= 0 && pos < c.pagPed->count() ? pos : 0);
    } else if (mini) {
        c.impPed->setFixedWidth(215);
        c.largura->clear();
        c.largura->addItems({QStringLiteral("48"), QStringLiteral("64")});
    }
    if (matricial || mini) {
        bool numero = false;
        const int colunas = c.larguraGuardada.toInt(&numero);
        if (!numero || (mini && colunas > 64) || (matricial && colunas <= 94) || c.largura->findText(c.larguraGuardada) < 0)
            c.largura->setCurrentIndex(0);
        else
            c.largura->setCurrentText(c.larguraGuardada);
    }
    c.pagPed->setVisible(matricial);
    c.lblPagPed->setVisible(matricial);
    const bool colunas = tipo != kDeskjet;
    c.largura->setVisible(colunas);
    c.lblLargura->setVisible(colunas);
}

void TFrmEmpr::cmbxTipoVendaConsumidorChange()
{
    Controles& c = *c_;
    const QString tipo = c.tipoVenda->currentText();
    c.pnlConsumidor->setVisible(tipo != QLatin1String("Nenhum"));
    c.pgConsumidor->setCurrentIndex(std::max(0, c.modeloConsumidor->currentIndex()));
    c.serieConsumidor->clear();
    const bool sat = tipo == QLatin1String("SAT");
    const bool nfce = tipo == QLatin1String("NFC-e");
    if (sat || nfce) {
        c.serieConsumidor->addItems(sat ? c.seriesSAT : c.seriesNFCe);
        const QString guardada = ValorDaColuna(DM->CFG, sat ? QStringLiteral("SERIESAT") : QStringLiteral("SERIENFCE")).toString().trimmed();
        c.serieConsumidor->setCurrentIndex(c.serieConsumidor->findText(guardada));
    }
    c.lblCsc->setVisible(nfce);
    c.idCsc->setVisible(nfce);
    c.csc->setVisible(nfce);
    if (auto* f = qobject_cast<QFormLayout*>(c.pnlConsumidor->layout())) {
        f->setRowVisible(c.idCsc, nfce);
        f->setRowVisible(c.csc, nfce);
    }
}

void TFrmEmpr::cmbxModeloImpConsumidorChange()
{
    c_->pgConsumidor->setCurrentIndex(std::max(0, c_->modeloConsumidor->currentIndex()));
}

void TFrmEmpr::DBTipo_MenuChange()
{
    Controles& c = *c_;
    const bool novo = c.tipoMenu->currentIndex() != 1;
    c.lblEstilo->setText(novo ? u("Estilo do Menu") : u("Rótulos dos botões"));
    c.estiloMenu->setVisible(novo);
    c.textoBtn->setVisible(!novo);
}

void TFrmEmpr::DBESTADOChange(bool contador)
{
    Controles& c = *c_;
    QComboBox* estado = contador ? c.estadoCtd : c.estado;
    if (Bib::AchaMunicipio(estado->currentText(), QString())) {
        listaMunicipios(contador ? c.codmunCtd : c.codmun, contador ? c.municipiosContador : c.municipios);
        if (!contador)
            c.contNfce->setEnabled(estado->currentText() != QLatin1String("SP"));
        return;
    }
    ui::error(u("Digite um estado válido."));
    c.carregando = true;
    estado->setCurrentIndex(0);
    c.carregando = false;
    (contador ? c.codmunCtd : c.codmun)->clear();
    estado->setFocus();
}

void TFrmEmpr::DBNCaixaExit()
{
    if (Bib::EhInteiro(c_->nCaixa->text()))
        return;
    ui::warning(u("Digite apenas números no número do caixa!"));
    c_->nCaixa->clear();
}

void TFrmEmpr::DBMatrizClick()
{
    Controles& c = *c_;
    const QString texto = c.matriz->currentText();
    const int traco = texto.indexOf(QStringLiteral(" - "));
    c.lblMatriz->setText(c.filialAnterior.isEmpty() && c.filial->text().trimmed().isEmpty()
                             ? QString()
                             : traco >= 0 ? texto.mid(traco + 3) : QString());
}

void TFrmEmpr::DBInstituicaoClick()
{
    c_->lblInstituicao->setText(c_->instituicao->currentIndex() >= 0 ? c_->instituicao->currentText() : QString());
}

namespace {

// Asks for a picture and shows it; the column gets its name, or nothing when the
// picture cannot be read.
void escolheImagem(QLineEdit* coluna, QLabel* preview)
{
    const QString arquivo = ui::ui().openFileName(QStringLiteral("Abrir"), QFileInfo(coluna->text()).absolutePath(),
                                                  kFiltroImagens);
    if (arquivo.isEmpty())
        return;
    coluna->setText(carregaImagem(preview, arquivo) ? arquivo : QString());
}

} // namespace

void TFrmEmpr::BtnImagemClick()
{
    escolheImagem(c_->iFundo, c_->imgFundo);
}

void TFrmEmpr::BtnTimbreClick()
{
    escolheImagem(c_->timbre, c_->imgTimbre);
}

void TFrmEmpr::BtnTimbreWebClick()
{
    escolheImagem(c_->timbreWeb, c_->imgTimbreWeb);
}

void TFrmEmpr::BtnTimbreNFeClick()
{
    escolheImagem(c_->timbreNfe, c_->imgTimbreNfe);
}

void TFrmEmpr::BtnColorClick()
{
    const QString cor = ui::ui().chooseColor(u("Cor de fundo"), c_->cFundo->text());
    if (cor.isEmpty())
        return;
    QPalette pal = c_->cFundo->palette();
    pal.setColor(QPalette::Base, QColor(cor));
    c_->cFundo->setPalette(pal);
    c_->cFundo->setText(cor);
}

void TFrmEmpr::BtnEnviaWebClick()
{
    Controles& c = *c_;
    const QString arquivo = c.timbreWeb->text().trimmed();
    if (arquivo.isEmpty())
        return;
    if (!carregaImagem(c.imgTimbreWeb, arquivo)) {
        c.timbreWeb->clear();
        return;
    }
    const QString extensao = QLatin1Char('.') + QFileInfo(arquivo).suffix().toLower();
    if (!QStringList{QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".gif"), QStringLiteral(".bmp")}
             .contains(extensao)) {
        ui::warning(u("A imagem do timbre deve ser .jpg, .png, .gif ou .bmp."));
        return;
    }
    const QString codigo = SoDigitos(Bib::CodigoBase());
    const int r = codigo.isEmpty() ? 0 : servicosTelas().PublicaArquivo(QStringLiteral("Timbres"), arquivo, codigo + extensao);
    if (r > 0)
        ui::showMessage(u("Operação realizada com sucesso."));
    else if (r == 0)
        ui::warning(u("Operação não realizada. Verifique."));
}

void TFrmEmpr::BtnCertificadoClick()
{
    const QString arquivo = ui::ui().openFileName(u("Certificado Digital"), QString(),
                                                  u("Certificado A1 (*.pfx *.p12)|*.pfx;*.p12"));
    if (arquivo.isEmpty())
        return;
    QString senha;
    if (!ui::ui().inputText(u("Certificado Digital"), u("Senha do certificado:"), senha, true))
        return;
    std::vector<CertificadoLido> certificados;
    {
        QFile f(arquivo);
        QByteArray senhaBytes = senha.toUtf8();
        const bool ok = f.open(QIODevice::ReadOnly)
                        && servicosTelas().LeCertificadosPFX(f.readAll(), senhaBytes, QFileInfo(arquivo).fileName(),
                                                             certificados);
        senhaBytes.fill('\0');
        if (!ok) {
            senha.fill(QLatin1Char(' '));
            ui::error(u("Não foi possível abrir o certificado. Verifique o arquivo e a senha."));
            return;
        }
    }
    TFrmSelCertificado sel(this);
    QTableWidget* grade = sel.StringGrid1;
    const std::pair<const char*, int> colunas[] = {
        {"Num.Série", 180}, {"Razão Social", 250}, {"CNPJ", 120}, {"Validade", 80}, {"Certificadora", 150}};
    grade->setColumnCount(5);
    for (int i = 0; i < 5; ++i) {
        grade->setHorizontalHeaderItem(i, new QTableWidgetItem(u(colunas[i].first)));
        grade->setColumnWidth(i, colunas[i].second);
    }
    grade->setRowCount(0);
    for (const CertificadoLido& d : certificados) {
        if (d.cnpj.isEmpty())
            continue;
        const int r = grade->rowCount();
        grade->insertRow(r);
        const QString valores[] = {d.numeroSerie, d.razaoSocial, d.cnpj, d.validade.toString(QStringLiteral("dd/MM/yyyy")),
                                   d.certificadora};
        for (int i = 0; i < 5; ++i)
            grade->setItem(r, i, new QTableWidgetItem(valores[i]));
    }
    if (grade->rowCount() > 0)
        grade->setCurrentCell(0, 0);
    if (sel.showModal() == ui::mrOk && grade->currentRow() >= 0) {
        c_->certificado->setText(grade->item(grade->currentRow(), 0)->text());
        c_->campoSegredo("SENHA_CERT")->edit->setText(senha);
        c_->arquivoCertificado = arquivo;
    }
    senha.fill(QLatin1Char(' '));
}

namespace {

// The protected form of each password column to store: what was typed, else the
// stored value (protected now when it was still in clear). False after a message
// when the installation's key is missing or unusable.
bool protegeSegredos(const std::vector<CampoSegredo>& campos, const QStringList& colunas, QVariantMap& destino)
{
    for (const CampoSegredo& s : campos) {
        if (!colunas.contains(s.coluna))
            continue;
        const QString digitado = s.edit->text();
        const QString claro = digitado.isEmpty() ? s.guardado : digitado;
        if (claro.isEmpty() || (digitado.isEmpty() && Segredo::protegido(claro))) {
            destino.insert(s.coluna, claro);
            continue;
        }
        QString erro;
        const QString protegido = Segredo::protege(claro, &erro);
        if (protegido.isEmpty()) {
            ui::error(QFile::exists(Segredo::arquivoChave()) ? erro : kSemChave);
            s.edit->setFocus();
            return false;
        }
        destino.insert(s.coluna, protegido);
    }
    return true;
}

// The values of the controls; false after a message on a decimal that is no number.
bool junta(const std::vector<VinculoColuna>& vinculos, QVariantMap& destino)
{
    for (const VinculoColuna& v : vinculos) {
        QVariant valor;
        if (!LeValor(v, valor)) {
            ui::warning(u("Digite um número válido (use vírgula para os decimais)."));
            v.w->setFocus();
            return false;
        }
        if (valor.isValid())
            destino.insert(v.coluna, valor);
    }
    return true;
}

const Municipio* municipioEscolhido(const QComboBox* cb, const std::vector<Municipio>& lista)
{
    const int i = cb->currentIndex();
    return i >= 0 && i < int(lista.size()) ? &lista[size_t(i)] : nullptr;
}

} // namespace

void TFrmEmpr::BtnConfirmarClick()
{
    if (PageControl1->isTabVisible(PageControl1->indexOf(tbshConfiguracao)))
        GravaEstacao();
    else
        GravaEmpresa();
}

void TFrmEmpr::GravaEstacao()
{
    Controles& c = *c_;
    Principal& p = principal();
    if (c.nCaixa->text().trimmed().isEmpty()) {
        ui::warning(u("Informe o número do caixa!"));
        PageControl1->setCurrentWidget(tbshConfiguracao);
        c.nCaixa->setFocus();
        return;
    }
    const QString tipo = c.tipoVenda->currentText();
    const QString modelo = c.modeloConsumidor->currentText();
    if (tipo != QLatin1String("Nenhum")) {
        auto recusa = [&](const char* texto, QWidget* foco) {
            PageControl1->setCurrentWidget(tbshConfiguracao);
            ui::warning(u(texto));
            foco->setFocus();
        };
        if (c.serieConsumidor->currentText().trimmed().isEmpty())
            return recusa("Informe a série da venda consumidor!", c.serieConsumidor);
        if (modelo == kA4 && c.impressoraDeskjet->currentText().trimmed().isEmpty())
            return recusa("Informe a impressora DeskJet ou Laser onde a venda consumidor deve ser impressa",
                          c.impressoraDeskjet);
        if (modelo == kCupomWindows && c.miniImpressora->currentText().trimmed().isEmpty())
            return recusa("Informe a mini impressora onde a venda consumidor deve ser impressa", c.miniImpressora);
        if (modelo == kCupomDireta
            && (c.modeloCupom->currentText().isEmpty() || c.porta->currentText().trimmed().isEmpty()))
            return recusa("Informe o modelo da impressora e a porta serial onde a venda consumidor deve ser impressa",
                          c.modeloCupom);
        if (modelo == kCupomDireta) {
            // The port as the receipt printer's device transport reads it.
            try {
                device::analisaPorta(c.porta->currentText().trimmed());
            } catch (const std::exception& e) {
                PageControl1->setCurrentWidget(tbshConfiguracao);
                ui::warning(QString::fromUtf8(e.what()));
                c.porta->setFocus();
                return;
            }
        }
    }
    QVariantMap cfg;
    if (!junta(c.cfg, cfg)
        || !protegeSegredos(c.segredos, {QStringLiteral("SENHA_CERT"), QStringLiteral("CSC")}, cfg))
        return;
    cfg.insert(QStringLiteral("TPNFCONSUMIDOR"), tipo == QLatin1String("SAT")     ? QStringLiteral("CE")
                                                 : tipo == QLatin1String("NFC-e") ? QStringLiteral("NC")
                                                                                  : QString());
    if (tipo == QLatin1String("SAT"))
        cfg.insert(QStringLiteral("SERIESAT"), c.serieConsumidor->currentText().trimmed());
    else if (tipo == QLatin1String("NFC-e"))
        cfg.insert(QStringLiteral("SERIENFCE"), c.serieConsumidor->currentText().trimmed());
    if (modelo != kCupomDireta) {
        cfg.insert(QStringLiteral("MCUPOM"), QString());
        cfg.insert(QStringLiteral("PAGINACODIMP"), c.paginaCod->value());
        cfg.insert(QStringLiteral("LARGURABOBINAIMP"), c.larguraBobina->value());
        cfg.insert(QStringLiteral("MARGEMTOPOIMP"), c.margemTopo->value());
        cfg.insert(QStringLiteral("MARGEMFUNDOIMP"), c.margemFundo->value());
        cfg.insert(QStringLiteral("MARGEMESQUERDAIMP"), c.margemEsquerda->value());
        cfg.insert(QStringLiteral("MARGEMDIREITAIMP"), c.margemDireita->value());
        cfg.insert(QStringLiteral("IMPRCONSUMIDOR"),
                   (modelo == kA4 ? c.impressoraDeskjet : c.miniImpressora)->currentText().trimmed());
    } else {
        cfg.insert(QStringLiteral("MCUPOM"), c.modeloCupom->currentText());
        cfg.insert(QStringLiteral("PORTAC"), c.porta->currentText().trimmed());
        cfg.insert(QStringLiteral("SALTO_CUPOM"), c.saltoCupom->value());
        cfg.insert(QStringLiteral("IMPRIME1LINHA"), c.imprime1Linha->isChecked());
    }
    cfg.insert(QStringLiteral("MINIIMPCONSUMIDOR"), modelo == kCupomWindows);
    cfg.insert(QStringLiteral("IMPRNF"), c.imprNf->currentText().trimmed());
    cfg.insert(QStringLiteral("IMPPED"), c.impPed->currentText().trimmed());
    cfg.insert(QStringLiteral("MINI_IMPPED"), c.miniImpPed->currentText());
    cfg.insert(QStringLiteral("MODIMP"), c.modImp->currentText());
    cfg.insert(QStringLiteral("IMPETIQ"), c.impEtiq->currentText().trimmed());
    cfg.insert(QStringLiteral("MODETIQ"), c.modEtiq->currentText());
    cfg.insert(QStringLiteral("SNFISC"), c.snFisc->currentText().trimmed());
    cfg.insert(QStringLiteral("NOMECOMPUTADOR"), Bib::NomeComputador());
    cfg.insert(QStringLiteral("PAGPED"), c.pagPed->currentIndex() == 1 ? QStringLiteral("2") : QStringLiteral("1"));
    cfg.insert(QStringLiteral("LARGURA"), c.largura->count() > 0 ? c.largura->currentText() : c.larguraGuardada);
    try {
        GravaParametrosEstacao(DM->connection(), textoNrHD(p.NrHDLocal), p.vFilial, cfg);
    } catch (const db::DbError& e) {
        ui::error(e.message());
        return;
    }
    DM->CFG.close();
    DM->CFG.open();
    if (!c.arquivoCertificado.isEmpty()
        && !installSettings().store(QStringLiteral("Certificado/Arquivo"), c.arquivoCertificado))
        ui::warning(u("Não foi possível gravar o arquivo do certificado nas configurações da instalação (nvx.ini)."));
    c.arquivoCertificado.clear();

    // The run-time values of the main window.
    p.vIFundo = c.iFundo->text().trimmed();
    p.vCFundo = c.cFundo->text().trimmed();
    p.vImprNF = cfg.value(QStringLiteral("IMPRNF")).toString();
    p.vImpPed = cfg.value(QStringLiteral("IMPPED")).toString();
    p.vMiniImpPed = cfg.value(QStringLiteral("MINI_IMPPED")).toString();
    p.vModImp = cfg.value(QStringLiteral("MODIMP")).toString();
    p.vImpEtiq = cfg.value(QStringLiteral("IMPETIQ")).toString();
    p.vModEtiq = cfg.value(QStringLiteral("MODETIQ")).toString();
    p.vSNFisc = cfg.value(QStringLiteral("SNFISC")).toString();
    p.vSerieNFCe = ValorDaColuna(DM->CFG, QStringLiteral("SERIENFCE")).toString().trimmed();
    p.vSerieSAT = ValorDaColuna(DM->CFG, QStringLiteral("SERIESAT")).toString().trimmed();
    p.vImprConsumidor = (modelo == kCupomWindows ? c.miniImpressora : c.impressoraDeskjet)->currentText().trimmed();
    p.vNCaixa = c.nCaixa->text().trimmed();
    p.vModCupom = ValorDaColuna(DM->CFG, QStringLiteral("MCUPOM")).toString().trimmed();
    p.vPorta = ValorDaColuna(DM->CFG, QStringLiteral("PORTAC")).toString().trimmed();
    if (p.aplicaJanela) {
        const QString nome = ValorDaColuna(DM->Empr, QStringLiteral("NOME")).toString().trimmed();
        p.aplicaJanela(p.vSfw + QStringLiteral(" - ") + nome);
    }
    SemDadosEssenciais = false;
    setModalResult(ui::mrOk);
}

void TFrmEmpr::GravaEmpresa()
{
    Controles& c = *c_;
    Principal& p = principal();
    const Municipio* mun = municipioEscolhido(c.codmun, c.municipios);
    if (c.nfe->isChecked()) {
        const bool falta = c.filial->text().trimmed().isEmpty() || c.nome->text().trimmed().isEmpty()
                           || c.estado->currentText().isEmpty() || !mun || c.endereco->text().trimmed().isEmpty()
                           || c.num->text().trimmed().isEmpty() || c.bairro->text().trimmed().isEmpty()
                           || c.cgc->text().trimmed().isEmpty() || c.inscr->text().trimmed().isEmpty()
                           || c.razao->text().trimmed().isEmpty() || c.dirNfe->text().trimmed().isEmpty();
        if (falta) {
            ui::warning(u("Os campos Filial, Nome, Razão Social, CNPJ, IE, Endereço,Número, Bairro, Cidade,  UF, "
                          "Diretório devem ser preenchidos pra quem usa NFe."));
            PageControl1->setCurrentWidget(tbshCadastro);
            c.filial->setFocus();
            return;
        }
    }
    if (c.filial->text().trimmed().isEmpty()) {
        ui::warning(u("Informe o código da filial."));
        PageControl1->setCurrentWidget(tbshCadastro);
        c.filial->setFocus();
        return;
    }
    ParametrosEmpresa dados;
    dados.filialAnterior = c.filialAnterior;
    dados.hoje = p.fDataHoraServidor->pegaData();
    if (!junta(c.empresa, dados.empresa) || !junta(c.contador, dados.contador)
        || !protegeSegredos(c.segredos, {QStringLiteral("SENHA"), QStringLiteral("SENHAFTP"), QStringLiteral("SENHAFTP_SITE")},
                            dados.empresa))
        return;
    dados.empresa.insert(QStringLiteral("FILIAL"), c.filial->text().trimmed());
    dados.empresa.insert(QStringLiteral("ESTADO"), c.estado->currentText());
    dados.empresa.insert(QStringLiteral("CODMUN"), mun ? QVariant(mun->codmun) : QVariant());
    dados.empresa.insert(QStringLiteral("CIDADE"), mun ? mun->nome : QString());
    dados.empresa.insert(QStringLiteral("CODUF"), mun ? QVariant(mun->coduf) : QVariant());
    dados.empresa.insert(QStringLiteral("CRT"), c.crt->currentIndex() >= 0 ? QVariant(c.crt->currentIndex() + 1) : QVariant());
    dados.empresa.insert(QStringLiteral("PADRAO_DESCRICAO_NFE"), std::max(0, c.descricaoNfe->currentIndex()));
    dados.empresa.insert(QStringLiteral("DESCNF"), c.descNf->isChecked() ? QStringLiteral("%") : QString());
    dados.empresa.insert(QStringLiteral("DT_ESCOLAR"), c.dtEscolar->date());
    if (c.servEmailNovo)
        dados.empresa.insert(QStringLiteral("SERVEMAIL"), QStringLiteral("S"));
    ContadorBeforePost(dados.contador);
    try {
        GravaParametrosEmpresa(DM->connection(), dados);
    } catch (const db::DbError& e) {
        ui::error(e.message());
        return;
    }
    p.vTimbre = c.timbre->text().trimmed();
    p.vFilial = c.filial->text().trimmed();
    DM->Empr.close();
    DM->Empr.open();
    DM->Empr.locate(QStringLiteral("FILIAL"), p.vFilial);
    if (DM->Filial.active())
        DM->Filial.refresh();
    SemDadosEssenciais = false;
    setModalResult(ui::mrOk);
}

void TFrmEmpr::ContadorBeforePost(QVariantMap& contador)
{
    const Municipio* mun = municipioEscolhido(c_->codmunCtd, c_->municipiosContador);
    contador.insert(QStringLiteral("ESTADO"), c_->estadoCtd->currentText());
    contador.insert(QStringLiteral("CODMUN"), mun ? QVariant(mun->codmun) : QVariant());
    contador.insert(QStringLiteral("CIDADE"), mun ? mun->nome : QString());
}

void TFrmEmpr::BtnCancelarClick()
{
    // The screen writes nothing before a save: what was typed is simply left behind,
    // and any pending change of the shared rows is discarded.
    if (DM->Empr.editing())
        DM->Empr.cancel();
    if (DM->CFG.editing())
        DM->CFG.cancel();
    setModalResult(ui::mrCancel);
}

bool TFrmEmpr::formCloseQuery()
{
    if (SemDadosEssenciais)
        EncerraPrograma();
    return true;
}

} // namespace nvx::core
