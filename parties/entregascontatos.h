#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QWidget;

namespace nvx::db {
class DataSet;
class Query;
} // namespace nvx::db

namespace nvx::parties {

// The "Entrega" and "Contatos" tabs of the customer and supplier registries: the
// delivery addresses (DM->Entrega) and the contacts (DM->Contatos) of the party being
// edited, each a grid page and an entry page. A row is written under the code shown
// in the registry's code field and the party's kind; for a party not saved yet (Abre
// with "GERAR") the rows are held in memory until GravaParte writes them under the
// party's code, and a cancelled party takes them with it. Rows are added, changed and
// deleted only while the party itself is being added or changed: a party only viewed
// shows them read-only.
class EntregasContatos {
public:
    // Where the two registries' tabs differ.
    struct Variante {
        QString tipo; // "C" customer, "F" supplier
        // The delivery country with its picker.
        bool paisEntrega = false;
        // OK on an address without street says "O endereço é obrigatório"; without it
        // the entry only stays open.
        bool avisaSemEndereco = false;
        QString contatoInclusao, contatoAlteracao, contatoExclusao;
        // Told the NREG of each delivery address posted.
        std::function<void(int)> entregaGravada;
        // The entry page's titles, and the caption of the list page and of the delete question.
        QString entregaInclusao = QStringLiteral("Endereço de Entrega - Inclusão");
        QString entregaAlteracao = QStringLiteral("Endereço de Entrega - Alteração");
        QString entregaTitulo = QStringLiteral("Endereço de Entrega");
        // When the rows may change, for a screen other than a registry; without it,
        // while the party's row is being added or changed.
        std::function<bool()> podeEditar{};
    };
    static Variante Cliente(std::function<void(int)> entregaGravada);
    static Variante Fornecedor();
    // The gift recipients of a subscription: a customer's delivery addresses under the
    // captions "Presenteados", editable while `podeEditar` says so.
    static Variante Presenteado(std::function<bool()> podeEditar);

    // `parte` is the registry's dataset, `codigo` its party-code field; `dono` owns the
    // pickers.
    EntregasContatos(QWidget* dono, db::DataSet& parte, QLineEdit* codigo, Variante variante);
    ~EntregasContatos();

    QWidget* PaginaEntrega() const { return entrega_; }
    QWidget* PaginaContatos() const { return contatos_; }

    // Both datasets on the rows of the party `codigo`; "GERAR" (a party being added):
    // on no row, holding what is typed in memory.
    void Abre(const QString& codigo);
    // The delivery addresses on no row, each one posted written at once under the code
    // of the code field (the subscription shows only the recipients added meanwhile).
    void AbreEntregasVazias();
    // Both tabs back on their grids, the rows typed for a party never saved dropped.
    void Cancela();
    // The registry closes: a pending row cancelled and both datasets closed.
    void Fecha();
    // The verbs of both tabs as the party's row allows them (the registry calls it on
    // each change of the row's state).
    void MostraVerbos();

    // Delivery addresses.
    void BtnIncEntregaClick();
    void BtnAltEntregaClick();
    void BtnExcEntregaClick();
    void BtnOKEntregaClick();
    void BtnCancEntregaClick();
    // The state of the address: the cities of a Brazilian state, the free-text city
    // abroad ("EX"). On leaving, a state missing from TABICMS is refused.
    void DBUFEChange();
    bool DBUFEExit();
    void BtnPaisEClick();
    // Contacts.
    void BtnIncContatosClick();
    void BtnAltContatosClick();
    void BtnExcContatosClick();
    void BtnOKContatosClick();
    void BtnCancContatosClick();

    QStackedWidget* PCEntrega;
    QWidget* ListaEntrega;
    QWidget* FichaEntrega;
    QTableView* GridEntrega;
    QLabel* LblEntrega;
    QLineEdit* DBEndE;
    QComboBox* DBUFE;
    QComboBox* DBCODMUNE;
    QLineEdit* DBCidE;
    QSpinBox* DBPaisE = nullptr;
    QLabel* LblPaisE = nullptr;

    QStackedWidget* PCContatos;
    QWidget* ListaContatos;
    QWidget* FichaContatos;
    QTableView* GridContatos;
    QLabel* LblContatos;
    QLineEdit* DBNomeContatos;

private:
    struct Entrada;

    void montaEntrega();
    void montaContatos();
    void entra(Entrada& e, bool inserindo);
    void grava(Entrada& e);
    void carregaMune(const QString& uf);
    bool editavel() const;

    QWidget* dono_;
    db::DataSet& parte_;
    QLineEdit* codigo_;
    Variante variante_;
    QWidget* entrega_;
    QWidget* contatos_;
    std::unique_ptr<Entrada> endereco_;
    std::unique_ptr<Entrada> contato_;
    std::unique_ptr<db::Query> MUNE;
    std::vector<QWidget*> verbos_;
    std::unique_ptr<QObject> saidaUFE_;
    bool carregando_ = false;
};

} // namespace nvx::parties
