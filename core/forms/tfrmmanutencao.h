#pragma once
#include "core/forms/glifos.h"
#include "core/forms/tfrmbase.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace nvx::db {
class DataSet;
class DataSetListener;
enum class DataSetChange;
} // namespace nvx::db

namespace nvx::core {

// The maintenance frame over one dataset, `Tabela`: insert, edit, delete, confirm,
// cancel and leave, with the messages of the common failures. It has no controls of
// its own; a derived screen adds them and replaces any verb, as a rule running the
// base version first and then its own steps. A verb stops silently by throwing
// nvx::Abort; any other failure reaches the application-wide handler.
//
// The controls bound with VinculaCampo show the current row and write what is typed
// into it; they accept typing only while Tabela is in insert or edit state (typing
// never starts an edit by itself).
//
// Closing never saves: a pending insert or edit is cancelled. When something was
// typed into it (a bound control changed by the user), the screen first asks
// whether to abandon it.
class TFrmManutencao : public TFrmBase {
public:
    // The screen maintains `tabela`, which must outlive it (as a rule a dataset of
    // the data module). Without a dataset the screen says so and its creation stops:
    // the constructor throws nvx::Abort.
    explicit TFrmManutencao(nvx::db::DataSet* tabela, QWidget* parent = nullptr);
    // The screen maintains a dataset of its own.
    explicit TFrmManutencao(std::unique_ptr<nvx::db::DataSet> tabela, QWidget* parent = nullptr);
    ~TFrmManutencao() override;

    nvx::db::DataSet* Tabela() const { return tabela_; }

    // Appends a new row.
    virtual void Incluir();
    // Puts the current row into edit state.
    virtual void Alterar();
    // Deletes the current row after the user confirms.
    virtual void Excluir();
    // Posts a pending insert or edit.
    virtual void Confirmar();
    // Cancels a pending insert or edit.
    virtual void Cancelar();
    // Nothing in this class.
    virtual void Visualizar() {}
    // Closes the form.
    virtual void Sair();

    // Binds an edit (line, plain-text, combo box, check box, date, spin box) to the
    // field `campo` of Tabela.
    void VinculaCampo(QWidget* controle, const QString& campo);

protected:
    // Whether closing now would lose something the user typed: by default, a pending
    // insert or edit in which the user changed a bound control. Screens that keep
    // what is typed in unbound controls extend it.
    virtual bool HaDadosDigitados() const;
    // Tabela changed (moved, changed state, new rows): the bound controls follow.
    virtual void TabelaMudou(nvx::db::DataSetChange mudanca);
    // Shows the current row in the bound controls again (after the screen set
    // fields in code).
    void CarregaCampos();

    bool formCloseQuery() override;
    void formClose() override;

private:
    struct Vinculo {
        QPointer<QWidget> controle;
        QString campo;
    };

    void inicia();
    void grava(const QString& campo, const QVariant& valor);
    void carrega(const Vinculo& v);

    std::unique_ptr<nvx::db::DataSet> propria_;
    nvx::db::DataSet* tabela_ = nullptr;
    std::unique_ptr<nvx::db::DataSetListener> ouvinte_;
    std::vector<Vinculo> vinculos_;
    bool carregando_ = false;
    bool digitado_ = false;
};

} // namespace nvx::core
