// The errors: PellicordeError and its subclass per status (statuses.ts,
// generated from the module's status names), and the one place a status
// becomes its error.
import { PellicordeError } from './pellicorde-error.js';
import { statusClasses } from './statuses.js';

export * from './pellicorde-error.js';
export * from './statuses.js';

/** @internal The error of status: its class, or PellicordeError for a
 * status this build of the library does not name. */
export function statusError(status: number, message: string): PellicordeError {
  const cls = statusClasses[status];
  return cls !== undefined ? new cls(message) : new PellicordeError('PCD_ERR_UNKNOWN', status, message);
}
