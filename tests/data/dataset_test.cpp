/*
 * Runs queries against the database that the fixture opens, and checks what the dataset layer
 * gives back and what it writes. The tests share the table navir.teste, expected to start with the
 * rows 1=UM, 2=DOIS and 3=TRES. With cached updates, a change goes through Edit, Insert or Append,
 * then the field setters, then Post into the cache. ApplyUpdates sends the cache to the server
 * through the update object, and CommitUpdates makes the written values the new baseline, while
 * CancelUpdates goes back to the rows as read. Transactions belong to db_ and are started and
 * ended apart from the cache, so the order of the calls matters.
 */
#include "fixture.h"

using data::DataSetState;
using data::DatabaseError;

TEST_P(DbTest, OpenNavigateAndReadFieldsAsTheHostReturnsThem) {
    auto q = query(QStringLiteral("SELECT id, nome, valor, data, 'x' \"Código\" FROM navir.teste ORDER BY id"));
    q->Open();
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->FieldCount(), 5);
    EXPECT_EQ(q->Fields(0).FieldName(), QStringLiteral("ID"));  // unquoted names come back upper case
    EXPECT_EQ(q->Fields(4).FieldName(), QStringLiteral("Código"));
    // Numeric columns arrive as Float even when they hold whole numbers, which is why the tests
    // set and compare ids as doubles.
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).DataType(), data::FieldType::Float);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).DataType(), data::FieldType::DateTime);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Valor")).AsFloat(), 1.5);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("31/01/2026"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).Value().typeId(), QMetaType::Double);
    EXPECT_TRUE(q->Bof());
    // Two steps from row 1 land on row 3, where Eof is still false. Eof turns true only when a
    // further Next finds no row, and the cursor then stays on the last one, so RecNo is 3 and not
    // 4.
    q->Next();
    q->Next();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("TRES"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("VALOR")).IsNull());
    EXPECT_FALSE(q->Eof());
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_THROW(q->FieldByName(QStringLiteral("NAO_EXISTE")), DatabaseError);
    try {
        // Called a second time because EXPECT_THROW discards the exception, and the message must
        // name the missing field.
        q->FieldByName(QStringLiteral("NAO_EXISTE"));
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
    }
    q->Close();
    EXPECT_FALSE(q->Active());
}

TEST_P(DbTest, ParametersByNameAndPositionAndChangeOfSqlText) {
    auto q = query(QStringLiteral("SELECT nome FROM navir.teste WHERE id = :ID OR nome = ':ID' OR id = :id2"));
    // The text holds three markers, but ':ID' inside quotes is a literal, which leaves ID and id2.
    EXPECT_EQ(q->ParamCount(), 2);
    q->ParamByName(QStringLiteral("id")).setAsFloat(2);
    // Positions follow the order in the text, so index 1 is id2. With 2 and 3 bound, the query
    // matches DOIS and TRES, and no row is named ':ID'.
    q->params()[1].setAsInteger(3);
    EXPECT_THROW(q->ParamByName(QStringLiteral("X")), DatabaseError);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    // changing the text closes the query and recreates its parameters, keeping values of names that stay
    q->SQL().setText(QStringLiteral("SELECT nome FROM navir.teste WHERE id = :Id AND nome <> :OUTRO"));
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->ParamCount(), 2);
    // The new text spells the parameter :Id, yet the 2 set earlier under another case survives,
    // while OUTRO is new and so starts null.
    EXPECT_EQ(q->ParamByName(QStringLiteral("ID")).AsFloat(), 2.0);
    EXPECT_TRUE(q->ParamByName(QStringLiteral("OUTRO")).IsNull());
    q->ParamByName(QStringLiteral("OUTRO")).setAsString(QStringLiteral("it's"));  // quotes are bound, never spliced
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS"));
}

// There is no server check here, so the ORA- codes are expected as the start of the message on
// PostgreSQL as well.
TEST_P(DbTest, ARejectedStatementRaisesWithTheServerTextAndNothingIsHalfWritten) {
    auto q = query(QStringLiteral("SELECT nada FROM navir.teste"));
    try {
        q->Open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-00904"))) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("NADA"))) << e.what();
    }
    EXPECT_FALSE(q->Active());
    // a block fails as a whole: its first statement is undone
    auto b = query(QStringLiteral("BEGIN INSERT INTO navir.teste (id, nome) VALUES (10, 'DEZ'); INSERT INTO navir.teste (id, nome) VALUES (1, 'DUP'); END;"));
    try {
        // Row 10 goes in first, then id 1 collides with UM. If the block were not undone as a
        // whole, names() would also list 10=DEZ.
        b->ExecSQL();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-00001"))) << e.what();
    }
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));
    // a second statement is refused and nothing runs
    auto two = query(QStringLiteral("DELETE navir.teste WHERE id = 1; DELETE navir.teste"));
    // If only the first statement were run, 1=UM would be gone from the check below; if both were,
    // the table would be empty.
    EXPECT_THROW(two->ExecSQL(), DatabaseError);
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));
}

TEST_P(DbTest, EditingNeedsEditStateAndAnUpdateObject) {
    auto q = query(QStringLiteral("SELECT id, nome FROM navir.teste"));
    q->Open();
    // Right after Open the dataset is only browsing, so there is nothing to post, and a field
    // refuses a value for the same reason.
    EXPECT_THROW(q->Post(), DatabaseError);                                            // not in edit
    EXPECT_THROW(q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("X")), DatabaseError);
    EXPECT_THROW(q->Edit(), DatabaseError);                                            // read-only query
    // Both calls need an earlier StartTransaction. Without one they raise instead of passing
    // silently.
    EXPECT_THROW(db_->Commit(), DatabaseError);                                        // no transaction
    EXPECT_THROW(db_->Rollback(), DatabaseError);
}

TEST_P(DbTest, CachedUpdatesAppliedThroughTheUpdateObjectAndCommitted) {
    auto e = editable();
    auto& q = *e.q;
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("UNO"));
    q.Post();
    // Post puts the new name in the cache but leaves OldValue as read. The update statements need
    // that value for their OLD_ parameters.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("UM"));
    q.Next();
    q.Delete();  // DOIS
    q.Append();
    q.FieldByName(QStringLiteral("ID")).setAsFloat(4);
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("QUATRO"));
    // Text given to a date field is read as day/month/year, the same form AsString returns. The
    // TO_CHAR check further down confirms that the server got 15 March.
    q.FieldByName(QStringLiteral("DATA")).setAsString(QStringLiteral("15/03/2026"));
    q.Post();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));  // only the cache changed
    // Three rows read, less the deleted DOIS, plus the appended QUATRO.
    EXPECT_EQ(q.RecordCount(), 3);
    db_->StartTransaction();
    q.ApplyUpdates();
    db_->Commit();
    // Comes after the database commit because it drops the pending changes. Called earlier, it
    // would leave nothing to apply again if the commit failed.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(names(), QStringLiteral("1=UNO,3=TRES,4=QUATRO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TO_CHAR(data, 'DD/MM/YYYY') FROM navir.teste WHERE id = 4")).toString(), QStringLiteral("15/03/2026"));
    // after CommitUpdates the values written are the new "as read"
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("UNO"));
    q.Edit();
    q.FieldByName(QStringLiteral("ID")).setAsFloat(11);  // the key itself changes: OLD_ID finds the row
    q.Post();
    // No transaction is started this time, and the change still reaches the table.
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(names(), QStringLiteral("3=TRES,4=QUATRO,11=UNO"));
}

TEST_P(DbTest, ApplyUpdatesFailingMidwayRaisesKeepsTheCacheAndRollsBackCleanly) {
    auto e = editable();
    auto& q = *e.q;
    q.Open();
    q.Edit();
    // This change is valid and goes ahead of the duplicate, so the server has already taken it
    // when the insert fails. That makes the later check of names() a real test of the rollback.
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("PRIMEIRO"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("ID")).setAsFloat(2);  // duplicate key: fails when applied
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DUP"));
    q.Post();
    db_->StartTransaction();
    try {
        q.ApplyUpdates();
        FAIL() << "no error";
    } catch (const DatabaseError& err) {
        EXPECT_TRUE(err.message().startsWith(QLatin1String("ORA-00001"))) << err.what();
    }
    // Rollback acts on the server alone. The cache still holds both changes, which is what lets
    // the user correct one and apply everything again.
    db_->Rollback();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));  // the first change was undone with the rest
    // the user mends the row and saves again
    q.Last();
    // The appended row is the last one and has never been stored, so editing it only alters the
    // pending insert. The second apply inserts id 5 and also sends PRIMEIRO again.
    q.Edit();
    q.FieldByName(QStringLiteral("ID")).setAsFloat(5);
    q.Post();
    db_->StartTransaction();
    q.ApplyUpdates();
    db_->Commit();
    q.CommitUpdates();
    EXPECT_EQ(names(), QStringLiteral("1=PRIMEIRO,2=DOIS,3=TRES,5=DUP"));
}

TEST_P(DbTest, CancelUpdatesRestoresEveryRowAsRead) {
    auto e = editable();
    auto& q = *e.q;
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("X"));
    q.Post();
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("ID")).setAsFloat(9);
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NOVE"));
    q.Post();
    // One call has to undo three kinds of change: the edited UM gets its name back, the deleted
    // DOIS returns to its old place, and the appended NOVE disappears.
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next()) seen << q.FieldByName(QStringLiteral("NOME")).AsString();
    EXPECT_EQ(seen.join(u','), QStringLiteral("UM,DOIS,TRES"));
}

// An edit followed by the deletion of the same row is thrown away with it.
TEST_P(DbTest, CancelUpdatesDropsAnEditOfARowDeletedAfterwards) {
    auto e = editable();
    auto& q = *e.q;
    q.Open();
    q.Next();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("EDITADO"));
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(99);
    q.Post();
    // The row now carries an edit and a deletion. Undoing only the deletion would bring back
    // EDITADO and 99 instead of DOIS and 2.
    q.Delete();
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName(QStringLiteral("NOME")).AsString() + u'/' + q.FieldByName(QStringLiteral("VALOR")).AsString();
    // The comma in 1,5 is the decimal separator of AsString, not a break between rows. TRES has a
    // null VALOR, which reads as empty text.
    EXPECT_EQ(seen.join(u','), QStringLiteral("UM/1,5,DOIS/2,TRES/"));
    db_->StartTransaction();
    // With nothing pending, applying must be harmless: neither the dropped edit nor the dropped
    // deletion may reach the table.
    q.ApplyUpdates();
    db_->Commit();
    q.CommitUpdates();
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,3=TRES"));
    // the row can be edited again from the values as read
    q.First();
    q.Next();
    q.Edit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("DOIS"));
    q.Cancel();
}

TEST_P(DbTest, EventOrderAndAFailingBeforePostKeepsTheRowInEdit) {
    auto e = editable();
    auto& q = *e.q;
    QStringList log;
    q.BeforeOpen = [&](data::DataSet&) { log << "BeforeOpen"; };
    q.AfterOpen = [&](data::DataSet&) { log << "AfterOpen"; };
    q.OnNewRecord = [&](data::DataSet& d) {
        log << "OnNewRecord";
        d.FieldByName(QStringLiteral("ID")).setAsFloat(7);
    };
    // Logs the ID to prove that OnNewRecord has already filled it in when AfterInsert runs.
    q.AfterInsert = [&](data::DataSet& d) { log << "AfterInsert:" + d.FieldByName(QStringLiteral("ID")).AsString(); };
    bool refuse = true;
    q.BeforePost = [&](data::DataSet&) {
        log << "BeforePost";
        if (refuse) throw DatabaseError(QStringLiteral("Informe o nome"));
    };
    q.AfterPost = [&](data::DataSet&) { log << "AfterPost"; };
    q.AfterDelete = [&](data::DataSet&) { log << "AfterDelete"; };
    q.AfterScroll = [&](data::DataSet&) { log << "AfterScroll"; };
    q.Open();
    q.Insert();
    q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("SETE"));
    // The exception from BeforePost stops the post before anything is stored, so the dataset stays
    // in Insert with SETE still typed and Post can simply be called again.
    EXPECT_THROW(q.Post(), DatabaseError);
    EXPECT_EQ(q.State(), DataSetState::Insert);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("SETE"));
    refuse = false;
    q.Post();
    q.Delete();
    // BeforePost appears twice, for the refused try and the accepted one, but AfterPost once.
    // Insert and Post fire no AfterScroll of their own; the two logged belong to Open and Delete.
    EXPECT_EQ(log.join(u' '), QStringLiteral("BeforeOpen AfterOpen AfterScroll OnNewRecord AfterInsert:7 BeforePost BeforePost "
                                            "AfterPost AfterDelete AfterScroll"));
}

TEST_P(DbTest, WithoutCachedUpdatesPostWritesAtOnce) {
    // The false turns cached updates off, so Post itself writes to the table and ApplyUpdates is
    // not needed.
    auto e = editable(false);
    e.q->Open();
    e.q->Edit();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("JA"));
    e.q->Post();
    EXPECT_EQ(names(), QStringLiteral("1=JA,2=DOIS,3=TRES"));
    // a failing write leaves the row in edit with the user's value
    e.q->Edit();
    // Row 1 is given the key that DOIS holds, so the server rejects the write inside Post.
    e.q->FieldByName(QStringLiteral("ID")).setAsFloat(2);
    EXPECT_THROW(e.q->Post(), DatabaseError);
    EXPECT_EQ(e.q->State(), DataSetState::Edit);
    EXPECT_EQ(e.q->FieldByName(QStringLiteral("ID")).AsFloat(), 2.0);
}

TEST_P(DbTest, MemoryAndLookupFieldsAreNeverWritten) {
    auto lookup = query(QStringLiteral("SELECT id CODIGO, nome DESCR FROM navir.teste"));
    lookup->setObjectName(QStringLiteral("Q_Lookup"));
    lookup->Open();
    auto e = editable();
    auto& q = *e.q;
    q.AddMemoryField(QStringLiteral("DESCRICAO_TELA"), data::FieldType::String);
    // ID in this query is matched against CODIGO in the lookup, and the field then shows DESCR of
    // the row found.
    q.AddLookupField(QStringLiteral("NOME_LOOKUP"), lookup.get(), QStringLiteral("CODIGO"), QStringLiteral("ID"), QStringLiteral("DESCR"));
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_LOOKUP")).AsString(), QStringLiteral("TRES"));
    q.Edit();
    q.FieldByName(QStringLiteral("DESCRICAO_TELA")).setAsString(QStringLiteral("só na tela"));
    // The lookup has no code 6, so its field turns null at once, before any Post. Going to 1 makes
    // it UM, which shows that it is worked out from the current ID and not stored.
    q.FieldByName(QStringLiteral("ID")).setAsFloat(6);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NOME_LOOKUP")).IsNull());  // follows the key being typed
    q.FieldByName(QStringLiteral("ID")).setAsFloat(1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_LOOKUP")).AsString(), QStringLiteral("UM"));
    q.FieldByName(QStringLiteral("ID")).setAsFloat(6);
    q.Post();
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_TELA")).AsString(), QStringLiteral("só na tela"));
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOIS,6=TRES"));
}

TEST_P(DbTest, BlobsAndTheModifiedFlag) {
    auto q = query(QStringLiteral("SELECT id, foto FROM navir.teste WHERE id = 1"));
    auto u = std::make_unique<data::UpdateSQL>();
    // FOTO takes the new value and OLD_ID the key as it was read. Only the modify statement is set
    // because this test does nothing but edit.
    u->ModifySQL().setText(QStringLiteral("UPDATE navir.teste SET foto = :FOTO WHERE id = :OLD_ID"));
    q->setCachedUpdates(true);
    // Only a plain pointer is passed and u keeps ownership, so it has to be alive when the updates
    // are applied.
    q->setUpdateObject(u.get());
    q->Open();
    EXPECT_TRUE(q->FieldByName(QStringLiteral("FOTO")).IsBlob());
    q->Edit();
    EXPECT_FALSE(q->FieldByName(QStringLiteral("FOTO")).Modified());
    // The length is given because the data holds a zero byte, where a QByteArray built from the
    // pointer alone would end.
    const QByteArray png("\x89PNG\r\n\x1a\n\0binary", 14);
    q->FieldByName(QStringLiteral("FOTO")).setAsBytes(png);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("FOTO")).Modified());
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    // Closing and opening again makes the comparison use the bytes the server stored, not those
    // left in the cache.
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("FOTO")).AsBytes(), png);
}

TEST_P(DbTest, BookmarksAndLocate) {
    auto q = query(QStringLiteral("SELECT id, nome FROM navir.teste ORDER BY id"));
    q->Open();
    q->Next();
    const data::Bookmark b = q->GetBookmark();
    q->Last();
    q->GotoBookmark(b);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS"));
    // The last argument makes the search ignore case, so tres finds TRES and the cursor moves to
    // row 3.
    EXPECT_TRUE(q->Locate(QStringLiteral("NOME"), {QStringLiteral("tres")}, true));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_FALSE(q->Locate(QStringLiteral("ID"), {42.0}));
}

TEST_P(DbTest, DataSourceNotifiesBoundControls) {
    auto e = editable();
    data::DataSource ds;
    ds.setDataSet(e.q.get());
    QStringList log;
    QObject::connect(&ds, &data::DataSource::dataSetChanged, [&] { log << "data"; });
    QObject::connect(&ds, &data::DataSource::stateChanged, [&] { log << "state"; });
    QObject::connect(&ds, &data::DataSource::scrolled, [&] { log << "scroll"; });
    // A null field means that the record as a whole changed, which is logged as "record".
    QObject::connect(&ds, &data::DataSource::recordChanged, [&](data::Field* f) { log << (f ? f->FieldName() : QStringLiteral("record")); });
    QObject::connect(&ds, &data::DataSource::updateData, [&] {
        log << "update";
        // a bound edit pushes what is being typed
        if (e.q->State() == DataSetState::Edit) e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DIGITADO"));
    });
    e.q->Open();
    e.q->Next();
    ds.setAutoEdit(false);
    // With auto edit off, the source refuses to put the dataset in edit and reports false instead
    // of raising.
    EXPECT_FALSE(ds.Edit());
    ds.setAutoEdit(true);
    EXPECT_TRUE(ds.Edit());
    e.q->Post();
    EXPECT_EQ(e.q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DIGITADO"));
    // Open and Next give "data state scroll", and Edit gives "state record". Post first asks the
    // controls for their text, hence "update NOME", and only then leaves the edit state. In the
    // other order the typed DIGITADO would be lost.
    EXPECT_EQ(log.join(u' '), QStringLiteral("data state scroll state record update NOME state data"));
}

// A list read on demand keeps the rows it had when it was opened, although its own connection
// writes while it is still being read.
TEST_P(DbTest, AListBeingReadDoesNotSeeRowsWrittenAfterItOpened) {
    auto e = editable();
    e.q->Open();
    // Rows must still be waiting on the server at this point, or the writes below would prove
    // nothing.
    EXPECT_FALSE(e.q->AllFetched());
    e.q->Insert();
    e.q->FieldByName(QStringLiteral("ID")).setAsFloat(4);
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("QUATRO"));
    e.q->Post();
    db_->StartTransaction();
    e.q->ApplyUpdates();
    db_->Commit();
    e.q->CommitUpdates();
    exec(QStringLiteral("INSERT INTO navir.teste (id, nome) VALUES (5, 'CINCO')"));
    // RecordCount reads what is left. If the read saw later writes, it would bring five rows, and
    // with the inserted one already in the cache the count would be 6.
    EXPECT_EQ(e.q->RecordCount(), 4);  // 1, 2, 3 as read, and the one inserted through it
}

// A grid shows the record being inserted as a row of its own, before the current one.
TEST_P(DbTest, TheRecordBeingInsertedShowsAsARowOfItsOwn) {
    auto e = editable();
    e.q->Open();
    e.q->Next();  // on DOIS
    e.q->Insert();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("NOVO"));
    const int nome = e.q->FieldByName(QStringLiteral("NOME")).Index();
    // Reads the remaining rows first, so that the shown count is the three stored rows plus the
    // one being inserted.
    e.q->FetchMore(10);
    ASSERT_EQ(e.q->ShownRowCount(), 4);
    QStringList shown;
    for (int r = 0; r < 4; ++r) shown << e.q->valueAt(r, nome).toString();
    EXPECT_EQ(shown.join(u','), QStringLiteral("UM,NOVO,DOIS,TRES"));
    e.q->Cancel();
    EXPECT_EQ(e.q->ShownRowCount(), 3);
    // Once the insert is cancelled, DOIS moves back from shown row 2 to row 1.
    EXPECT_EQ(e.q->valueAt(1, nome).toString(), QStringLiteral("DOIS"));
}

// A long list read on demand: a save on the same connection, and a rejected statement of another
// list, while it is being read; it still reads every row it had when it was opened.
TEST_P(DbTest, ALongListKeepsItsRowsAcrossASaveAndAnotherListsFailure) {
    exec(QStringLiteral("INSERT INTO navir.teste (id, nome) SELECT 100 + codigo_natureza_operacao, SUBSTR(nome, 1, 50) FROM navir_mat.natureza_operacao"));
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM navir.teste")).toInt();
    // The list has to be much longer than the first fetch, so that most of it is still unread when
    // the other statements run.
    ASSERT_GT(rows, 200);
    auto browse = query(QStringLiteral("SELECT id, nome FROM navir.teste ORDER BY id"));
    browse->Open();
    browse->FetchMore(10);
    EXPECT_FALSE(browse->AllFetched());
    auto other = query(QStringLiteral("SELECT id FROM navir.teste ORDER BY id"));
    other->Open();
    auto bad = query(QStringLiteral("SELECT nada FROM navir.teste"));
    // In PostgreSQL an error aborts the open transaction, and an ordinary cursor does not outlive
    // its transaction. The lists already open must keep their rows all the same.
    EXPECT_THROW(bad->Open(), DatabaseError);
    auto e = editable();
    e.q->Open();
    e.q->Edit();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("PRIMEIRO"));
    e.q->Post();
    db_->StartTransaction();
    e.q->ApplyUpdates();
    // Removes the added rows while browse still has most of them to read, so the full count below
    // can only come from the data as it stood at Open.
    exec(QStringLiteral("DELETE navir.teste WHERE id > 100"));
    db_->Commit();
    e.q->CommitUpdates();
    EXPECT_EQ(browse->RecordCount(), rows);
    EXPECT_EQ(other->RecordCount(), rows);
    browse->First();
    EXPECT_EQ(browse->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("UM"));  // as it was read
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM navir.teste")).toInt(), 3);
    EXPECT_EQ(names(), QStringLiteral("1=PRIMEIRO,2=DOIS,3=TRES"));
}

// PostgreSQL holds dates the system's cannot (infinity, years past 9999, BC): the field keeps the
// server's text exactly, reading it as a date gives a Portuguese error, and a save of the row
// writes it back unchanged.
TEST_P(DbTest, DatesBeyondTheSystemsRangeKeepTheServersText) {
    if (!postgres()) GTEST_SKIP() << "values of PostgreSQL's own";
    const struct {
        QString sent, shown;
    } cases[] = {
        {QStringLiteral("infinity"), QStringLiteral("infinity")},
        {QStringLiteral("-infinity"), QStringLiteral("-infinity")},
        {QStringLiteral("10000-01-01 10:20:30"), QStringLiteral("10000-01-01 10:20:30")},
        {QStringLiteral("0044-03-15 00:00:00 BC"), QStringLiteral("0044-03-15 00:00:00 BC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // The value is bound as text, so the server does the conversion and the client never has
        // to represent the date.
        exec(QStringLiteral("UPDATE NAVIR.TESTE SET DATA = :D WHERE ID = 2"), {{QStringLiteral("D"), c.sent}});
        auto e = editable();
        auto& q = *e.q;
        q.Open();
        q.Next();
        const data::Field& f = q.FieldByName(QStringLiteral("DATA"));
        // the server's DATE may come without its time: compare the date part and what follows it
        const QString shown = f.AsString();
        // Dropping the time covers the BC case, where it stands in the middle: "0044-03-15
        // 00:00:00 BC" may come back as "0044-03-15 BC", which adding a time at the end would not
        // match.
        EXPECT_TRUE(shown == c.shown || shown + QStringLiteral(" 00:00:00") == c.shown ||
                    shown == QString(c.shown).remove(QStringLiteral(" 00:00:00")))
            << shown.toStdString();
        try {
            f.AsDateTime();
            // ADD_FAILURE records the error without returning, so the rest of this case and the
            // cases after it still run.
            ADD_FAILURE() << "read as a date";
        } catch (const DatabaseError& err) {
            EXPECT_TRUE(err.message().startsWith(QStringLiteral("'%1' não é uma data válida para o campo 'DATA'").arg(shown)))
                << err.message().toStdString();
        }
        // the row saved with another change keeps the date as the server had it
        q.Edit();
        q.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DOIS SALVO"));
        q.Post();
        db_->StartTransaction();
        q.ApplyUpdates();
        db_->Commit();
        q.CommitUpdates();
        // A new query reads the stored row, so the comparison with the earlier text does not
        // depend on the cache of q.
        auto again = query(QStringLiteral("SELECT NOME, DATA FROM NAVIR.TESTE WHERE ID = 2"));
        again->Open();
        EXPECT_EQ(again->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOIS SALVO"));
        EXPECT_EQ(again->FieldByName(QStringLiteral("DATA")).AsString(), shown);
    }
    // a date of the system's range is still a date
    exec(QStringLiteral("UPDATE NAVIR.TESTE SET DATA = :D WHERE ID = 2"), {{QStringLiteral("D"), QStringLiteral("9999-12-31 23:59:59")}});
    auto q = query(QStringLiteral("SELECT DATA FROM NAVIR.TESTE WHERE ID = 2"));
    q->Open();
    // This is the last second of year 9999, just inside the range, while the year 10000 case above
    // is already outside it.
    EXPECT_EQ(q->Fields(0).AsDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
}

// A row read again replaces the row as read: the grid and a later edit start from it, nothing is
// pending, cancelling keeps it, and the update measures OLD_ values against it. A row with a change
// still to be written is never replaced.
TEST_P(DbTest, RefreshRecordTakesTheRowAsTheDatabaseHoldsItNow) {
    auto e = editable();
    auto& q = *e.q;
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), {2.0}));
    exec(QStringLiteral("UPDATE navir.teste SET nome = 'DOZE', valor = NULL WHERE id = 2"));
    // The source need not match the columns of q: it has no DATA and brings an additional EXTRA,
    // and the refresh still accepts it.
    auto agora = query(QStringLiteral("SELECT id, nome, valor, 'sobra' extra FROM navir.teste WHERE id = 2"));
    agora->Open();
    q.RefreshRecord(*agora);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOZE"));
    // OldValue must move along with the value. Had it stayed DOIS, the row would look edited and
    // the OLD_ values would no longer match the table.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).OldValue().toString(), QStringLiteral("DOZE"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("VALOR")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).Value().typeId(), QMetaType::Double);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecNo(), 2);
    // Cancelling must not bring DOIS back, because the refreshed row is now the one that counts as
    // read.
    q.CancelUpdates();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DOZE"));
    // an edit starts from the row read again and is written over it
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setAsFloat(7);
    q.Post();
    EXPECT_THROW(q.RefreshRecord(*agora), DatabaseError);  // the user's change is still to be written
    db_->StartTransaction();
    q.ApplyUpdates();
    db_->Commit();
    q.CommitUpdates();
    EXPECT_EQ(names(), QStringLiteral("1=UM,2=DOZE,3=TRES"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT valor FROM navir.teste WHERE id = 2")).toDouble(), 7.0);
    q.Edit();
    // Nothing is pending after CommitUpdates, so it is the edit state alone that makes this call
    // raise.
    EXPECT_THROW(q.RefreshRecord(*agora), DatabaseError);  // not while editing
    q.Cancel();
}
