/*
 * Prepares a database, a data module and the global program state, then builds the main window as
 * a given user would get it. A test first inserts a user, may adjust the workstation row, and then
 * calls janelaDe, which logs the user in and builds the menu. The Principal object and DM are
 * global, so the fields changed here are saved in SetUp and put back in TearDown.
 */
#pragma once
// The main window on the real schema for one logged-in user: the fixture of the
// menu and command tests.
#include "core/testing/esquemas.h"
#include "core/principal/comandos.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace nvx::core::testes {

using nvx::u8;

class JanelaTest : public nvx::testing::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        nvx::testing::registraEsquemas(schema_);
        conn().setSchema(&schema_);
        // The tables are created from schema_, so the modules' definitions must be registered in
        // it before this call.
        nvx::db::SchemaUpdater(conn(), schema_).apply();
        dm_ = std::make_unique<TDM>(conn());
        DM = dm_.get();

        Principal& p = principal();
        antes_ = {p.vUsuario, p.vFilial, p.vSfw, p.NrHDLocal};
        p.vSfw = QStringLiteral("nvx");
        // A fixed disk number: the CFG row below is stored under it as text, and entra looks the
        // row up by the same value.
        p.NrHDLocal = 3141592u;
        nvx::installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("SUPORTE"));

        conn().exec(QStringLiteral("insert into EMPRESA (FILIAL, NOME, FATCONF) values (?, ?, ?)"),
                    {QStringLiteral("001"), QStringLiteral("LIVRARIA CENTRAL"), false});
        conn().exec(QStringLiteral("insert into BASE (CODIGO) values (?)"), {QStringLiteral("77")});
        conn().exec(QStringLiteral("insert into CFG (NROHD, FILIAL, TIPO_MENU, ESTILO_MENU, TEXTOBTN, NCAIXA, "
                                   "NOMECOMPUTADOR) values (?, ?, ?, ?, ?, ?, ?)"),
                    {QString::number(p.NrHDLocal), QStringLiteral("001"), 1, 0, true, QStringLiteral("01"),
                     QStringLiteral("PC")});
    }

    void TearDown() override
    {
        // Cleanup runs roughly in reverse: commands go first, DM is nulled before the module it
        // points to is destroyed, and the base fixture with the connection goes last.
        limpaComandos();
        Principal& p = principal();
        p.vUsuario = antes_.vUsuario;
        p.vFilial = antes_.vFilial;
        p.vSfw = antes_.vSfw;
        p.NrHDLocal = antes_.NrHDLocal;
        nvx::installSettings().clear();
        DM = nullptr;
        dm_.reset();
        DbTest::TearDown();
    }

    // A user of the home branch with exactly these rights.
    void usuario(const char* nome, const QStringList& direitos)
    {
        // Column names cannot be bound as values, so they are joined into the statement; rights A
        // and B give "(NOME, FILIAL, A, B) values (?, ?, ?, ?)".
        QString colunas = QStringLiteral("NOME, FILIAL");
        QString marcas = QStringLiteral("?, ?");
        QVariantList valores{u8(nome), QStringLiteral("001")};
        for (const QString& d : direitos) {
            colunas += QStringLiteral(", ") + d;
            marcas += QStringLiteral(", ?");
            valores << true;
        }
        conn().exec(QStringLiteral("insert into US (") + colunas + QStringLiteral(") values (") + marcas
                        + QLatin1Char(')'),
                    valores);
    }

    // Every boolean column of US true.
    void todosOsDireitos(const char* nome)
    {
        // The user is inserted without rights and then raised column by column from the schema, so
        // a right added to US later is covered without a change here.
        usuario(nome, {});
        for (const nvx::db::ColumnDef& c : schema_.findTable(QStringLiteral("US"))->columns()) {
            if (c.type == nvx::db::ColType::Boolean)
                conn().exec(QStringLiteral("update US set ") + c.name + QStringLiteral(" = ? where NOME = ?"),
                            {true, u8(nome)});
        }
    }

    // Has no filter because SetUp leaves a single CFG row. Call it before entra, which reopens CFG
    // and so picks the change up.
    void estacao(int tipoMenu, int estilo = 0, bool textoBtn = true)
    {
        conn().exec(QStringLiteral("update CFG set TIPO_MENU = ?, ESTILO_MENU = ?, TEXTOBTN = ?"),
                    {tipoMenu, estilo, textoBtn});
    }

    // The state the login leaves: the user's US row current, the branch's EMPRESA
    // row, the system row and the workstation row of the branch.
    void entra(const char* nome)
    {
        Principal& p = principal();
        p.vUsuario = u8(nome);
        p.vFilial = QStringLiteral("001");
        // The datasets are closed and reopened so that rows inserted by the test after an earlier
        // opening are seen.
        DM->US.close();
        DM->US.open();
        ASSERT_TRUE(DM->US.locate(QStringLiteral("NOME"), u8(nome)));
        DM->Empr.close();
        DM->Empr.open();
        ASSERT_TRUE(DM->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001")));
        DM->Base.close();
        DM->Base.open();
        DM->CFG.close();
        DM->CFG.setSql(QStringLiteral("select * from CFG where NROHD = :NROHD and FILIAL = :FILIAL"));
        DM->CFG.setParam(QStringLiteral("NROHD"), QString::number(p.NrHDLocal));
        DM->CFG.setParam(QStringLiteral("FILIAL"), p.vFilial);
        DM->CFG.open();
    }

    // A main window built for the user logged in, through the hook the login calls.
    std::unique_ptr<TFrmPrincipal> janela()
    {
        auto w = std::make_unique<TFrmPrincipal>();
        principal().constroiMenu();
        return w;
    }

    // The login state comes first because the menu is built from it.
    std::unique_ptr<TFrmPrincipal> janelaDe(const char* nome)
    {
        entra(nome);
        return janela();
    }

    // The field order matters: SetUp fills this struct by position.
    struct Estado {
        QString vUsuario, vFilial, vSfw;
        quint32 NrHDLocal;
    } antes_{};

    // The connection is given the address of this object, so it has to be a member and not a local
    // of SetUp.
    nvx::db::Schema schema_;
    std::unique_ptr<TDM> dm_;
};

} // namespace nvx::core::testes
