#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <QHash>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace nvx::core {

// The rights screen "Direitos do Usuário": the users listed, and an administrator
// includes, copies, changes and deletes them and ticks their rights, page by page,
// with group check boxes that switch a family of rights. It gathers; the users unit
// writes (usuarios.h).
class TFrmDirUS : public TFrmManPageControl {
public:
    explicit TFrmDirUS(QWidget* parent = nullptr);
    ~TFrmDirUS() override;

    // Whether the logged-in user may keep users (right USUARIO); when not he has
    // been told so. Asked before the screen is created, while the current row of
    // US is still his.
    static bool Permitido();

    void Incluir() override;
    // "&Copiar": a new user with the rights of the selected one.
    void Visualizar() override;
    void Alterar() override;
    void Confirmar() override;
    void Cancelar() override;
    void Excluir() override;

    // The name of the last user confirmed here; empty when none.
    QString vUSAlterado;

    QLineEdit* EdtNome;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConf;
    QComboBox* EdtFilial;
    QLabel* LblFilial;
    QCheckBox* ADMIN;
    QCheckBox* ACESSO_MULTIFILIAL;
    QTabWidget* PC;

protected:
    void formClose() override;
    bool HaDadosDigitados() const override;

private:
    enum class Modo { Lista, Inclusao, Alteracao };

    void inclui(bool copia);
    void mostraDireitos();
    void caixaClicada(QCheckBox* caixa);
    void atualizaFilial();
    void volta();
    void restauraUS();
    QString selecionado() const;

    Modo modo_ = Modo::Lista;
    QVariantMap direitos_; // the rights being edited, by column
    QVariantMap lido_;     // the row as read when a change began
    QHash<QString, QList<QCheckBox*>> caixas_;
    bool mostrando_ = false;
};

} // namespace nvx::core
