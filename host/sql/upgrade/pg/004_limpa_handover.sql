-- Step 4 on a server: clearing the hand-over rows of ended sessions never fails a start. Rows that
-- another start cleared after this transaction's snapshot (REPEATABLE READ) fail the delete with a
-- serialization failure; they are gone either way, so only the clearing is undone.
CREATE OR REPLACE FUNCTION navir.limpa_handover() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF pg_try_advisory_xact_lock(78657368825270) THEN
    BEGIN
      DELETE FROM navir.navir_session_dados d
       WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = d.pid);
    EXCEPTION WHEN serialization_failure OR deadlock_detected OR lock_not_available THEN
      NULL;
    END;
  END IF;
  RETURN NULL;
END $$;
